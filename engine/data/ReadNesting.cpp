/*
 * Counts the open levels of a reading and the deepest one reached, and ends it with a DataError
 * once it would pass kMaxLevels.
 */
#include "engine/data/ReadNesting.h"

#include <algorithm>

#include "engine/data/DataError.h"
#include "engine/data/ReadContext.h"

namespace engine {

ReadNesting::Level::Level(ReadNesting& nesting, const ReadContext& context) : nesting_(nesting) {
    // Checked before counting: when a constructor throws, its destructor does not run, so an
    // increment made earlier would never be undone.
    if (nesting_.depth_ >= kMaxLevels)
        context.Fail(DataErrorKind::TooDeep, "objects nest " + Deeper());
    ++nesting_.depth_;
    nesting_.peak_ = std::max(nesting_.peak_, nesting_.depth_);
}

// Restarts the peak at the current depth: begun at 3 and reaching 7, this reading took 4 levels.
ReadNesting::Measure::Measure(ReadNesting& nesting)
    : nesting_(nesting), start_(nesting.depth_), outerPeak_(nesting.peak_) {
    nesting_.peak_ = nesting_.depth_;
}

// Gives the larger peak back, so that an enclosing Measure includes the inner levels.
ReadNesting::Measure::~Measure() {
    nesting_.peak_ = std::max(outerPeak_, nesting_.peak_);
}

void ReadNesting::Reach(int levels, const std::string& file) {
    if (depth_ + levels > kMaxLevels) {
        throw DataError(DataErrorKind::TooDeep, file, "",
                        "named this deep, the reading nests " + Deeper());
    }
    peak_ = std::max(peak_, depth_ + levels);
}

std::string ReadNesting::Deeper() {
    return "deeper than " + std::to_string(kMaxLevels) + " levels";
}

}  // namespace engine
