/*
 * Drives a category card through real frames and checks what its labels, picture and count show.
 * Each test builds a card, runs a frame, assigns a category and calls UpdateItem. The picture then
 * comes from a file in the data folder or from a loopback HTTP server, and the outcome is read
 * from the widgets, the platform log, the server's request list and the folder. Counts live in the
 * preferences, which the fixture reopens around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/CategoryItemScript.h"
#include "catalogue/Schema.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/services/WebRequest.h"
#include "platform/services/WebSettings.h"
#include "platform/ui/TapListener.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "support/ImageBytes.h"
#include "support/LoopbackServers.h"
#include "support/Preferences.h"
#include "support/TempFolder.h"
#include "web/WebWorld.h"

namespace fs = std::filesystem;
using testsupport::HttpRequest;
using testsupport::HttpResponse;
using testsupport::HttpServer;

namespace {

// Holds plain pointers to components made by the fixture's engine. It owns none of them, so a card
// is of use only while that world lives.
struct Card {
    CategoryItemScript* script;
    ui::Label *loading, *name, *cost, *quantity, *count;
    ui::Sprite* sprite;
    ui::TextureWidget* texture;
};

class CategoryCard : public ::testing::Test {
protected:
    void SetUp() override {
        data = temp.UseAsWritable();
        Restart();
        // Cleared last, so that lines logged during set-up are not counted by tests that check the
        // log.
        engine::PlatformLog::Clear();
    }
    void TearDown() override {
        // The address is static and outlasts the fixture, so it is reset here. Otherwise the next
        // test could start with the address of a server that is gone.
        services::WebSettings::SetImageURL("");
        Restart();
    }
    // Plays the part of an app restart: a count read afterwards has to come from what was stored.
    static void Restart() { testsupport::ReopenPreferences(); }
    // Builds the record under the schema's own keys. The id also goes into the name, so "7" gives
    // "Fruit 7". Cost is a number and quantity is text, which lets the tests see both kinds reach
    // a label.
    static std::shared_ptr<Category> MakeCategory(const std::string& id, const std::string& textureName) {
        using Keys = Schema::Categories;
        auto r = JsonRecord::Make();
        r->AppendNew(Keys::Id, id);
        r->AppendNew(Keys::Name, "Fruit " + id);
        r->AppendNew(Keys::Cost, 25);
        r->AppendNew(Keys::Quantity, "3 boxes");
        r->AppendNew(Keys::TextureName, textureName);
        return std::make_shared<Category>(r);
    }
    Card MakeCard(const std::string& name = "Card") {
        auto& e = *world.engine;
        // The scope lasts until the function returns, so every reference the script needs is
        // assigned before it closes.
        engine::Engine::BuildScope scope(e);
        auto* root = e.Create(name);
        auto label = [&](const std::string& n) { return e.Create(n, root)->AddComponent<ui::Label>(); };
        Card c{};
        c.script = root->AddComponent<CategoryItemScript>();
        c.loading = label("Loading");
        c.name = label("Name");
        c.cost = label("Cost");
        c.quantity = label("Quantity");
        c.count = label("Count");
        c.sprite = e.Create("Image", root)->AddComponent<ui::Sprite>();
        c.texture = e.Create("Texture", root)->AddComponent<ui::TextureWidget>();
        c.script->lbl_Loading = c.loading;
        c.script->lbl_Name = c.name;
        c.script->lbl_Cost = c.cost;
        c.script->lbl_Quantity = c.quantity;
        c.script->lbl_Count = c.count;
        c.script->spr_Image = c.sprite;
        c.script->tex_Image = c.texture;
        c.script->m_AddButton = e.Create("AddButton", root);
        c.script->m_RemoveButton = e.Create("RemoveButton", root);
        return c;
    }
    static bool Shown(engine::Component* c) { return c->gameObject()->activeInHierarchy(); }
    static std::vector<std::string> LoadImageLines() {
        std::vector<std::string> out;
        for (const auto& l : engine::PlatformLog::Lines())
            if (l.rfind("LoadImage", 0) == 0) out.push_back(l);
        return out;
    }

    TempFolder temp;
    fs::path data;
    WebWorld world;
};

}  // namespace

TEST_F(CategoryCard, ACachedImageShowsOnceDecodedWithoutDownload) {
    HttpServer server;
    services::WebSettings::SetImageURL(server.Url("/img"));
    const auto png = testsupport::PngBytes();
    // The cache name is the texture name plus ".png", so "Apple" is looked up as data/Apple.png.
    // The file must be there before UpdateItem runs.
    temp.Write("data/Apple.png", testsupport::AsText(png));
    auto card = MakeCard();
    world.Frames(1);
    card.script->category = MakeCategory("7", "Apple");
    card.script->UpdateItem();
    EXPECT_EQ(card.name->text(), "Fruit 7");
    EXPECT_EQ(card.cost->text(), "25");
    EXPECT_EQ(card.quantity->text(), "3 boxes");
    EXPECT_EQ(card.count->text(), "0");
    // Until a picture is ready the texture widget is active but empty, the sprite is hidden and
    // the loading label is visible.
    EXPECT_FALSE(Shown(card.sprite));
    EXPECT_TRUE(Shown(card.loading));
    EXPECT_TRUE(Shown(card.texture));
    EXPECT_FALSE(card.texture->mainTexture());
    world.Frames(1);
    // Decoded off the frame thread: shown at the first frame after the decode is over.
    EXPECT_FALSE(card.texture->mainTexture());
    ASSERT_TRUE(world.RunUntil([&] { return card.texture->mainTexture() != nullptr; }));
    EXPECT_EQ(card.texture->mainTexture()->width, 2);
    EXPECT_FALSE(Shown(card.loading));
    // The extra frames give a stray request time to turn up before the server's list is checked.
    world.Frames(60);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(LoadImageLines().empty());
}

TEST_F(CategoryCard, LoadingTextRunsItsCycleUntilTheDownloadedImageArrives) {
    // The 0.5 holds the answer back in real time, which leaves room to watch the loading text
    // first.
    HttpServer server([](const HttpRequest&) {
        return HttpResponse{200, testsupport::AsText(testsupport::PngBytes()), "image/png", 0.5};
    });
    services::WebSettings::SetImageURL(server.Url("/img"));
    auto card = MakeCard();
    world.Frames(1);
    card.script->category = MakeCategory("7", "Pear");
    card.script->UpdateItem();
    // Frames without waits run far faster than the server answers: game time sees the cycle.
    std::vector<std::string> texts;
    const double start = world.engine->time();
    // A text is recorded only when it changes. Seven texts in 3.1 seconds of game time mean six
    // changes, so each one stays for about half a second.
    while (world.engine->time() < start + 3.1) {
        world.engine->RunFrame();
        if (texts.empty() || texts.back() != card.loading->text()) texts.push_back(card.loading->text());
    }
    ASSERT_FALSE(card.texture->mainTexture()) << "the test needs the answer to come later";
    // The dots swing between one and three: 2, 1, 2, 3, 2, 1, 2.
    EXPECT_EQ(texts, (std::vector<std::string>{"Loading..", "Loading.", "Loading..", "Loading...", "Loading..",
                                               "Loading.", "Loading.."}));
    ASSERT_TRUE(world.RunUntil([&] { return card.texture->mainTexture() != nullptr; }));
    EXPECT_FALSE(Shown(card.loading));
    // The cache must hold the very bytes the server sent, not a picture encoded again.
    EXPECT_EQ(TempFolder::Read(data / "Pear.png"), testsupport::AsText(testsupport::PngBytes()));
    // A complete download logs these four lines once each and in this order.
    EXPECT_EQ(LoadImageLines(), (std::vector<std::string>{"LoadImage 1 ", "LoadImage 2 ", "LoadImage 3 ", "LoadImage 4 "}));
    EXPECT_EQ(server.Requests().size(), 1u);
    const std::string last = card.loading->text();
    world.Frames(120);
    EXPECT_EQ(card.loading->text(), last);  // the animation ended with the hidden label
}

TEST_F(CategoryCard, AFailedDownloadKeepsTheLoadingLabelAndCachesNothing) {
    HttpServer server([](const HttpRequest&) { return HttpResponse{404, "missing", "text/plain"}; });
    services::WebSettings::SetImageURL(server.Url("/img"));
    auto card = MakeCard();
    world.Frames(1);
    card.script->category = MakeCategory("7", "Plum");
    card.script->UpdateItem();
    // Waits until the newest LoadImage line reports the failure, so the checks below run after the
    // download is over and not during it.
    ASSERT_TRUE(world.RunUntil([&] {
        const auto lines = LoadImageLines();
        return !lines.empty() && lines.back().rfind("LoadImage failed", 0) == 0;
    }));
    world.Frames(2);
    EXPECT_FALSE(card.texture->mainTexture());
    EXPECT_TRUE(Shown(card.loading));
    EXPECT_FALSE(fs::exists(data / "Plum.png"));
    // The ".part" name is checked too, because a leftover partial file would also count as
    // something cached.
    EXPECT_FALSE(fs::exists(data / "Plum.png.part"));
    const std::string text = card.loading->text();
    // This is just over half a second of game time, enough for one step of the text, and
    // neighbouring steps in the cycle never share a text.
    world.Frames(31);
    EXPECT_NE(card.loading->text(), text);  // still animating
}

TEST_F(CategoryCard, ImageNamesThatAreNotPlainFileNamesTouchNoFile) {
    HttpServer server;
    services::WebSettings::SetImageURL(server.Url("/img"));
    // Joined to the data folder, "../outside" would lead to exactly this file. It is a valid PNG,
    // so a card that followed the path would show a picture and fail the test.
    temp.Write("outside.png", testsupport::AsText(testsupport::PngBytes()));  // beside the data folder
    // The list covers climbing out, both kinds of separator, an embedded NUL and an empty name.
    // The explicit length 3 keeps the NUL, since a plain literal would end after "a".
    const std::vector<std::string> bad = {"../outside", "..", "sub/name", "sub\\name", std::string("a\0b", 3), ""};
    for (const auto& name : bad) {
        SCOPED_TRACE(name);
        engine::PlatformLog::Clear();
        EXPECT_FALSE(CategoryItemScript::IsSafeImageName(name));
        EXPECT_THROW(CategoryItemScript::ImageCachePath(name), engine::ArgumentError);
        // Frames run in each round, so the frame count gives every card a different object name.
        auto card = MakeCard("Card" + std::to_string(world.engine->frameCount()));
        world.Frames(1);
        card.script->category = MakeCategory("9", name);
        card.script->UpdateItem();
        world.Frames(5);
        EXPECT_FALSE(card.texture->mainTexture());
        EXPECT_TRUE(Shown(card.loading));
        const auto lines = engine::PlatformLog::Lines();
        // Five frames have run, yet only one line is allowed: the name is refused once, not again
        // on each frame.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("not a plain file name"), std::string::npos);
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(fs::is_empty(data));
    // Dots, digits and underscores within a name are accepted, so the rule is not simply letters
    // only.
    EXPECT_TRUE(CategoryItemScript::IsSafeImageName("Apple_2.v1"));
    EXPECT_EQ(CategoryItemScript::ImageCachePath("Apple"), data.string() + "/Apple.png");
}

TEST_F(CategoryCard, CountButtonsShareTheStoredCountAndStopAtZero) {
    auto one = MakeCard("One");
    auto two = MakeCard("Two");
    world.Frames(1);
    // Taps before a category is set do nothing.
    ui::TapListener::Get(one.script->m_AddButton.get())->onTap(one.script->m_AddButton.get());
    EXPECT_EQ(one.count->text(), "");

    auto category = MakeCategory("42", "Fig");
    one.script->category = category;
    // A separate object with the same id, so the two cards can share a count only through the
    // store.
    two.script->category = MakeCategory("42", "Fig");  // the same category, read again
    one.script->UpdateItem();
    two.script->UpdateItem();
    // Removing at zero must leave zero, not -1. The handler is called directly here and does not
    // need a sender.
    one.script->RemoveButtonOnTap(nullptr);
    EXPECT_EQ(one.count->text(), "0");
    auto* add = one.script->m_AddButton.get();
    ui::TapListener::Get(add)->onTap(add);
    ui::TapListener::Get(add)->onTap(add);
    EXPECT_EQ(one.count->text(), "2");
    auto* remove = one.script->m_RemoveButton.get();
    ui::TapListener::Get(remove)->onTap(remove);
    EXPECT_EQ(one.count->text(), "1");
    // The store now holds 2 - 1 = 1, but the second card's label keeps its old text until its own
    // UpdateItem reads the count again.
    EXPECT_EQ(two.count->text(), "0");
    two.script->UpdateItem();
    EXPECT_EQ(two.count->text(), "1");
    Restart();
    // Two adds and one remove leave 1. The earlier remove at zero left no debt, or this would be
    // 0.
    EXPECT_EQ(category->Count(), 1);  // stored
}
