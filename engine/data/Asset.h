#pragma once

#include <string>

#include "engine/scene/Object.h"

namespace engine {

class FieldVisitor;

/// A designer-made data object outside any scene (a reactive value, a tuning table, a
/// catalogue): loaded once from assets/PATH.json, shared by reference, never destroyed.
class Asset : public Object {
public:
    /// Its data fields, base class first.
    virtual void Fields(FieldVisitor& visitor) { (void)visitor; }
    /// Called once its fields are read.
    virtual void OnLoaded() {}

    /// Its path under the assets folder, without the extension; empty for one made in code.
    const std::string& AssetPath() const { return assetPath_; }
    /// The assets folder it was loaded from; empty for one made in code. Files it names (a
    /// material's texture) are found there, whichever database is current.
    const std::string& AssetRoot() const { return assetRoot_; }

private:
    friend class AssetDatabase;
    std::string assetPath_;
    std::string assetRoot_;
};

}  // namespace engine
