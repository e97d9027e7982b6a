#pragma once

#include <vector>

#include "engine/data/DataError.h"

namespace engine {

/// Logs a data error as its one error line ("file: /pointer: problem"), or hands it whole to
/// the innermost DataErrorCapture.
void LogDataError(const DataError& error);

/// Collects the data errors logged while it lives, in place of their log lines, so that a tool
/// learns each one's kind, file and place from its fields; captures nest.
class DataErrorCapture {
public:
    DataErrorCapture();
    ~DataErrorCapture();
    DataErrorCapture(const DataErrorCapture&) = delete;
    DataErrorCapture& operator=(const DataErrorCapture&) = delete;

    const std::vector<DataError>& Errors() const { return errors_; }

private:
    friend void LogDataError(const DataError& error);
    std::vector<DataError> errors_;
    DataErrorCapture* outer_;
};

}  // namespace engine
