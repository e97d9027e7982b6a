/*
 * Hands a data error whole to the innermost live capture or, when there is none, logs its message;
 * captures must end in reverse order.
 */
#include "engine/data/DataErrorCapture.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

DataErrorCapture* currentCapture = nullptr;

}  // namespace

void LogDataError(const DataError& error) {
    if (currentCapture) {
        currentCapture->errors_.push_back(error);
        return;
    }
    Log::Error(error.what());
}

DataErrorCapture::DataErrorCapture() : outer_(currentCapture) {
    currentCapture = this;
}

DataErrorCapture::~DataErrorCapture() {
    currentCapture = outer_;
}

}  // namespace engine
