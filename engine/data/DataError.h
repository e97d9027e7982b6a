#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// What kind of fault a data error is, for the code that acts on one; the message is for people
/// and may be reworded freely.
enum class DataErrorKind {
    /// The data is not what its place expects (the default).
    Invalid,
    /// The path names no place under the assets folder (a leading /, a "..").
    NotAPath,
    /// No file under the assets folder at that path.
    NoSuchFile,
    /// The file is not JSON the readers can take: a syntax error, a number out of range, lists
    /// and objects nested too deep.
    Malformed,
    /// Templates that contain one another.
    Cycle,
    /// Objects, and the templates and assets they bring in, nest deeper than a reading may go.
    TooDeep,
};

/// What is wrong with a data file: its kind, the file, the place in it (a JSON pointer) and what
/// was expected. Thrown while loading; the loader turns it into its one error message.
class DataError : public std::runtime_error {
public:
    DataError(DataErrorKind kind, std::string file, std::string pointer, std::string problem)
        : std::runtime_error(Format(file, pointer, problem)),
          kind_(kind),
          file_(std::move(file)),
          pointer_(std::move(pointer)),
          problem_(std::move(problem)) {}
    /// A DataErrorKind::Invalid.
    DataError(std::string file, std::string pointer, std::string problem)
        : DataError(DataErrorKind::Invalid, std::move(file), std::move(pointer),
                    std::move(problem)) {}

    DataErrorKind Kind() const { return kind_; }
    const std::string& File() const { return file_; }
    const std::string& Pointer() const { return pointer_; }
    const std::string& Problem() const { return problem_; }

    static std::string Format(const std::string& file, const std::string& pointer,
                              const std::string& problem) {
        return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + problem;
    }

private:
    DataErrorKind kind_;
    std::string file_;
    std::string pointer_;
    std::string problem_;
};

}  // namespace engine
