/*
 * Checks how PNG files become textures and how a material finds the one it names. Each test writes
 * its files into the asset folder of its own DataFixture, then goes in through Texture::Load with
 * that folder's root, or through a loaded Material whose DrawnTexture does the lookup. Failures
 * come back as a null pointer plus a reason, either in the caller's string or as one error in the
 * log. CurrentAssets swaps the process-wide current database for the length of a scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/TextureFixture.h"

namespace engine::fixtures {
namespace {

/// The database made current for the test, as the running game's is.
class CurrentAssets {
public:
    // The old database is read in the initialiser list, so it is saved before the body replaces it
    // and the destructor can put it back.
    explicit CurrentAssets(AssetDatabase& assets) : previous_(AssetDatabase::Current()) {
        AssetDatabase::SetCurrent(&assets);
    }
    ~CurrentAssets() { AssetDatabase::SetCurrent(previous_); }
    CurrentAssets(const CurrentAssets&) = delete;
    CurrentAssets& operator=(const CurrentAssets&) = delete;

private:
    AssetDatabase* previous_;
};

TEST(Texture, DecodesAPngTopRowFirstAndSharesIt) {
    DataFixture data;
    // The columns give x / 2, so red is 0, 0.5 and 1, stored as 0, 128 and 255; the half alpha of
    // the lower row becomes 128 too.
    WriteTexture(data, "textures/Strip.png", 3, 2, [](int x, int row) {
        return row == 0 ? Color(x / 2.0f, 0, 0, 1) : Color(0, 0, 1, 0.5f);
    });
    std::string problem;
    const Texture* texture = Texture::Load(data.Assets().Root(), "textures/Strip.png", problem);
    ASSERT_NE(texture, nullptr) << problem;
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    const std::vector<std::uint8_t> expected = {0, 0, 0,   255, 128, 0, 0,   255, 255, 0, 0,   255,
                                                0, 0, 255, 128, 0,   0, 255, 128, 0,   0, 255, 128};
    EXPECT_EQ(texture->Pixels(), expected) << "RGBA8, the file's top row first";
    EXPECT_EQ(Texture::Load(data.Assets().Root(), "textures/Strip.png", problem), texture)
        << "decoded once per file";
}

TEST(Texture, SaysWhyAFileIsNoTexture) {
    DataFixture data;
    // Of the two bad files, this one lacks the PNG signature and the next has it. The next one
    // passes its length of 16 because its bytes contain zeros, at which a plain C string would
    // end.
    data.Write("textures/Notes.png", "these are words, not pixels");
    // A PNG signature followed by nothing a decoder can read.
    data.Write("textures/Cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    struct Case {
        const char* path;
        const char* problem;
    };
    const Case cases[] = {
        {"textures/Gone.png", "no such file under"},
        {"textures", "no such file under"},
        {"textures/Notes.png", "not a PNG"},
        {"textures/Cut.png", "not a readable PNG"},
        {"../outside.png", "not a path under the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string problem;
        EXPECT_EQ(Texture::Load(data.Assets().Root(), c.path, problem), nullptr);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(Texture, AMaterialReportsItsMissingTextureOnceAndFindsItOnceItIsThere) {
    DataFixture data;
    // Declared after the fixture so that it is destroyed first, restoring the old database while
    // this one still exists.
    CurrentAssets current(data.Assets());
    data.Write("materials/Crate.json",
               R"({"class": "Material", "color": "#FF8000", "texture": "textures/Crate.png"})");
    LogCapture log;
    Material* crate = data.Assets().Load<Material>("materials/Crate");
    ASSERT_NE(crate, nullptr) << "a missing picture does not stop the material loading";
    EXPECT_EQ(crate->DrawnTexture(), nullptr);
    // The second call must not log again: the failed lookup is remembered for as long as the path
    // stays the same.
    EXPECT_EQ(crate->DrawnTexture(), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(
        log.Contains("materials/Crate.json: /texture: texture 'textures/Crate.png': no "
                     "such file under"))
        << log.Lines()[0].text;

    WriteQuarters(data, "textures/Crate.png");
    // Changing the path drops the remembered failure. Going to another missing file and back makes
    // the material look for Crate.png again, now that it exists, and costs the second error
    // counted at the end.
    crate->texture = "textures/Other.png";
    EXPECT_EQ(crate->DrawnTexture(), nullptr) << "a new path is looked up again";
    crate->texture = "textures/Crate.png";
    const Texture* found = crate->DrawnTexture();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Width(), 4);

    Material plain;
    EXPECT_EQ(plain.DrawnTexture(), nullptr) << "no texture named: white is sampled";
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(Texture, AMaterialFindsItsTextureInTheFolderItWasLoadedFrom) {
    DataFixture data;
    AssetDatabase::SetCurrent(nullptr);  // a tool's database, not the game's
    WriteQuarters(data, "textures/Crate.png");
    data.Write("materials/Crate.json", R"({"class": "Material", "texture": "textures/Crate.png"})");
    LogCapture log;
    const Material* crate = data.Assets().Load<Material>("materials/Crate");
    ASSERT_NE(crate, nullptr);
    // With no current database set, the lookup can succeed only through the folder the material
    // itself came from.
    EXPECT_NE(crate->DrawnTexture(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace engine::fixtures
