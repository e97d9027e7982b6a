/*
 * Decodes PNG bytes to RGBA8 and keeps each decoded texture in one map for the whole process. Load
 * checks the path, looks in the map, and only on a miss reads the file and hands the bytes to
 * Decode. A failure returns before anything is stored, which is what lets a later call try again.
 * Decode can also be used alone, and then the caller owns the result.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wsign-compare"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Keyed by the file's full path; only textures that decoded are kept.
std::map<std::string, std::unique_ptr<Texture>, std::less<>>& Cache() {
    // The map holds pointers, so a texture keeps its address however many are added later.
    static std::map<std::string, std::unique_ptr<Texture>, std::less<>> cache;
    return cache;
}

}  // namespace

std::unique_ptr<Texture> Texture::Decode(const std::vector<std::uint8_t>& png,
                                         std::string& problem) {
    // The size is tested first, so that the comparison never reads past the end of a short buffer.
    if (png.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), png.begin())) {
        problem = "not a PNG";
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for four channels whatever the file stores; `channels` receives the file's
    // own count and is not needed afterwards.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width,
                                            &height, &channels, 4);
    if (!pixels) {
        problem = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto texture = std::make_unique<Texture>();
    texture->width_ = width;
    texture->height_ = height;
    // Widening before multiplying keeps the byte count out of int arithmetic. A 2 by 3 picture
    // copies 24 bytes, after which the decoder's buffer can be freed.
    texture->rgba_.assign(
        pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return texture;
}

const std::string& Texture::DefaultRoot() {
    const AssetDatabase* assets = AssetDatabase::Current();
    return assets ? assets->Root() : Application::DataPath();
}

const Texture* Texture::Load(const std::string& assetsRoot, const std::string& path,
                             std::string& problem) {
    // Checked before the path is joined to the root, so a refused path reaches neither the map nor
    // the disk.
    if (!AssetDatabase::IsSafePath(path)) {
        problem = "not a path under the assets folder (no leading /, no ..)";
        return nullptr;
    }
    const std::string file = assetsRoot + "/" + path;
    auto& cache = Cache();
    // A hit skips the disk, so a file edited after its first load keeps its old pixels.
    if (auto it = cache.find(file); it != cache.end()) return it->second.get();
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    // Opening a directory as a stream can succeed on some platforms, hence the second test; the
    // error_code overload keeps it from throwing.
    if (!in || std::filesystem::is_directory(file, error)) {
        problem = "no such file under " + assetsRoot;
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::unique_ptr<Texture> texture = Decode(bytes, problem);
    if (!texture) return nullptr;
    return cache.emplace(file, std::move(texture)).first->second.get();
}

const Texture& Texture::White() {
    static const Texture white = [] {
        Texture t;
        t.width_ = 1;
        t.height_ = 1;
        t.rgba_ = {255, 255, 255, 255};
        return t;
    }();
    return white;
}

}  // namespace engine
