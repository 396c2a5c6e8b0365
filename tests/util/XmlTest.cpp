/*
 * Checks that objects survive being written as XML and read back, through files and in memory.
 * Profile and Other name their fields once, in a static template that serves both directions. The
 * file tests share a fixture that gives each test a temporary data folder, a separate assets
 * folder and a recorded log, while the in-memory test needs none of them.
 */
#include <bit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "util/Util.h"

namespace {
struct Profile {
    static constexpr const char* XmlName = "Profile";
    // Self is deduced, so one list accepts a const object when writing and a mutable one when
    // reading.
    template <class Self, class Visit>
    static void XmlFields(Self& self, Visit& field) {
        field("name", self.name);
        field("age", self.age);
        field("height", self.height);
        field("active", self.active);
    }
    std::string name;
    int age = 0;
    float height = 0;
    bool active = false;
};

// Its XmlName differs from Profile's, so reading a Profile file as this type must fail on the root
// element.
struct Other {
    static constexpr const char* XmlName = "Other";
    template <class Self, class Visit>
    static void XmlFields(Self& self, Visit& field) { field("v", self.v); }
    int v = 0;
};
}  // namespace

class XmlFiles : public ::testing::Test {
protected:
    void SetUp() override {
        data = tmp.UseAsWritable("data");
        engine::DataFolders::SetReadOnly(tmp / "assets");
        // The observer captures this, so TearDown has to remove it before the fixture is
        // destroyed.
        Util::SetLogObserver([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override { Util::SetLogObserver(nullptr); }
    TempFolder tmp;
    std::filesystem::path data;
    std::vector<std::string> log;
};

TEST_F(XmlFiles, ObjectRoundTripsThroughAFile) {
    const std::string path = (data / "p.xml").string();
    // The name holds characters XML reserves, and 1.25 is exact in binary, so plain equality is
    // enough for the height.
    Util::SerializeToXML(Profile{"Ann <&> Lee", 7, 1.25f, true}, path);
    EXPECT_THAT(log, ::testing::ElementsAre("Starting XML Serialization", "XML Serialization Complete - " + path));
    auto back = Util::DeSerializeFromFile<Profile>(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Ann <&> Lee");
    EXPECT_EQ(back->age, 7);
    EXPECT_EQ(back->height, 1.25f);
    EXPECT_TRUE(back->active);
    // A file that does not exist gives null, while a file with the wrong root element throws.
    EXPECT_EQ(Util::DeSerializeFromFile<Profile>((data / "none.xml").string()), nullptr);
    EXPECT_THROW(Util::DeSerializeFromFile<Other>(path), engine::InvalidCastError);
}

TEST_F(XmlFiles, BadDocumentsFailAndAFailedWritePasses) {
    // This text ends with both elements still open. The next one is well formed but has a word
    // where an int belongs, and both must end in the same error type.
    tmp.Write("data/bad.xml", "<Profile><age>");
    EXPECT_THROW(Util::DeSerializeFromFile<Profile>((data / "bad.xml").string()), engine::FormatError);
    tmp.Write("data/badnum.xml", "<Profile><age>seven</age></Profile>");
    EXPECT_THROW(Util::DeSerializeFromFile<Profile>((data / "badnum.xml").string()), engine::FormatError);
    EXPECT_THROW(Util::SerializeToXML(Profile{}, (data / "no/such/dir.xml").string()), engine::IOError);
}

TEST_F(XmlFiles, GameResourceObjectAppendsTheNameWithoutASeparator) {
    tmp.Write("assets/Prof.xml", "<Profile><name>resource</name></Profile>");
    EXPECT_EQ(Util::DeSerializeFromResource<Profile>("Prof")->name, "resource");
    EXPECT_EQ(Util::DeSerializeFromResource<Profile>("Missing"), nullptr);
    // A file inside the folder is not looked at without a leading slash...
    tmp.Write("data/Prof", "<Profile><name>inside</name></Profile>");
    // The name is joined straight to the folder path: "data" and "Prof" make "dataProf", which
    // does not exist yet, so the resource answers. With "/Prof" the result is "data/Prof".
    EXPECT_EQ(Util::DeSerializeGameResourceObject<Profile>("Prof")->name, "resource");
    EXPECT_EQ(Util::DeSerializeGameResourceObject<Profile>("/Prof")->name, "inside");
    // ...but one beside the folder, named after it, is.
    tmp.Write("dataProf", "<Profile><name>beside</name></Profile>");
    EXPECT_EQ(Util::DeSerializeGameResourceObject<Profile>("Prof")->name, "beside");
}

TEST(XmlObject, TextAndNumbersComeBackAsWritten) {
    // A reader folds a raw CR into a line feed and drops text that is only white space.
    for (const std::string name : {"a\rb", "\r\n", "\r", "   ", "\t", " \n ", "  padded  ", "", "x\ny"}) {
        const auto back = XmlObject::Read<Profile>(XmlObject::Write(Profile{name, 1, 0, false}), "memory");
        EXPECT_EQ(back.name, name) << XmlObject::Write(Profile{name, 1, 0, false});
    }
    // These are awkward values: both zeros, the smallest subnormal, the lowest finite float and a
    // fraction with no exact binary form.
    for (const float height : {-0.0f, 0.0f, 1e-45f, -3.4028235e38f, 0.1f}) {
        const auto back = XmlObject::Read<Profile>(XmlObject::Write(Profile{"", 0, height, false}), "memory");
        // Bits are compared because -0.0f == 0.0f holds, so a lost sign would otherwise pass.
        EXPECT_EQ(std::bit_cast<uint32_t>(back.height), std::bit_cast<uint32_t>(height)) << height;
    }
}
