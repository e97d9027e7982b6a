#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// What is wrong with a data file: the file, the place in it (a JSON pointer) and what was
/// expected. Thrown while loading; the loader turns it into its one error message.
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string pointer, std::string problem)
        : std::runtime_error(Format(file, pointer, problem)),
          file_(std::move(file)),
          pointer_(std::move(pointer)),
          problem_(std::move(problem)) {}

    const std::string& File() const { return file_; }
    const std::string& Pointer() const { return pointer_; }
    const std::string& Problem() const { return problem_; }

    static std::string Format(const std::string& file, const std::string& pointer,
                              const std::string& problem) {
        return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + problem;
    }

private:
    std::string file_;
    std::string pointer_;
    std::string problem_;
};

}  // namespace engine
