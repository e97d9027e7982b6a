#pragma once

#include <string>

namespace engine {

class ReadContext;

/// How deep the reading in progress stands. The readers recurse once an object, and so do the
/// engine's walks of a tree, so no data may take them deeper than kMaxLevels: each object of a
/// tree is a level, and so is each asset. A template or an asset read from inside another file
/// stands below the place that names it (a template's instance takes its own place), and one
/// read before takes again, wherever it is named, the levels its reading took.
class ReadNesting {
public:
    static constexpr int kMaxLevels = 256;

    /// The levels open now; 0 outside every reading.
    int Depth() const { return depth_; }

    /// One level, open while it lives; past kMaxLevels, a DataError (TooDeep) at the context's
    /// place.
    class Level {
    public:
        Level(ReadNesting& nesting, const ReadContext& context);
        ~Level() { --nesting_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        ReadNesting& nesting_;
    };

    /// Measures the levels the reading of one file takes below the depth it starts at.
    class Measure {
    public:
        explicit Measure(ReadNesting& nesting);
        ~Measure();
        Measure(const Measure&) = delete;
        Measure& operator=(const Measure&) = delete;

        int Levels() const { return nesting_.peak_ - start_; }

    private:
        ReadNesting& nesting_;
        int start_;
        int outerPeak_;
    };

    /// Stands for a file read before, whose reading took `levels`, named at the current depth:
    /// past kMaxLevels, a DataError (TooDeep) for `file`.
    void Reach(int levels, const std::string& file);

    /// "deeper than 256 levels", for the problem of a reading past kMaxLevels.
    static std::string Deeper();

private:
    int depth_ = 0;
    // The deepest level reached since the innermost Measure began.
    int peak_ = 0;
};

}  // namespace engine
