#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "util/Tuple.h"
#include "util/Util.h"

using ::testing::ElementsAre;

namespace {
// The key is what selectors and comparers look at; the name tells apart items whose keys are
// equal.
struct Item {
    int key;
    std::string name;
};
}  // namespace

TEST(UtilSequences, AbsentSequencesGiveTheEmptyAnswers) {
    const std::vector<int>* absent = nullptr;
    std::shared_ptr<std::vector<int>> absentShared;
    EXPECT_TRUE(Util::FilterList(absent, [](int) { return true; }).empty());
    EXPECT_FALSE(Util::Any(absent, [](int) { return true; }));
    // The predicate rejects everything, so true can only come from there being no elements to
    // test.
    EXPECT_TRUE(Util::All(absent, [](int) { return false; }));
    EXPECT_FALSE(Util::Any(absentShared, [](int) { return true; }));
    EXPECT_FALSE(Util::Contains(static_cast<const std::vector<std::string>*>(nullptr), std::string("a")));
}

TEST(UtilSequences, QueriesKeepOrderAndReturnFreshLists) {
    const std::vector<int> v{3, 1, 3, 2, 1};
    EXPECT_THAT(Util::Select(v, [](int x) { return x * 10; }), ElementsAre(30, 10, 30, 20, 10));
    EXPECT_THAT(Util::FilterList(v, [](int x) { return x != 3; }), ElementsAre(1, 2, 1));
    // Builds a list of x with length 1 if x > 2 and length 0 otherwise, so each 3 yields one
    // element and the rest yield nothing.
    EXPECT_THAT(Util::SelectMany(v, [](int x) { return std::vector<int>(static_cast<std::size_t>(x > 2), x); }),
                ElementsAre(3, 3));
    // The first occurrence fixes the place: 3, 1, 3, 2, 1 gives 3, 1, 2.
    EXPECT_THAT(Util::UniqueList(v), ElementsAre(3, 1, 2));
    EXPECT_EQ(Util::Count(v, [](int x) { return x == 1; }), 2);
    EXPECT_FALSE(Util::All(v, [](int x) { return x < 3; }));
    EXPECT_TRUE(Util::Contains(std::vector<std::string>{"ab", "cd"}, std::string("cd")));

    std::vector<int> visited;
    Util::ForEach(v, [&](int x) { visited.push_back(x); });
    EXPECT_EQ(visited, v);

    std::vector<int> arr;
    Util::AddElementToArray(arr, 7);
    EXPECT_THAT(arr, ElementsAre(7));
}

TEST(UtilSequences, FirstOrDefaultGivesTheEmptyValueOfTheElement) {
    auto a = std::make_shared<Item>(Item{1, "a"});
    const std::vector<std::shared_ptr<Item>> objects{a};
    EXPECT_EQ(Util::FirstOrDefault(objects, [](const auto& p) { return p->key == 1; }), a);
    EXPECT_EQ(Util::FirstOrDefault(objects, [](const auto& p) { return p->key == 9; }), nullptr);

    const std::vector<std::pair<float, std::shared_ptr<Item>>> pairs{{2.5f, a}};
    // With no match the pair is value-initialised, giving 0 and a null pointer and not
    // indeterminate members.
    const auto none = Util::FirstOrDefault(pairs, [](const auto& p) { return p.first > 3; });
    EXPECT_EQ(none.first, 0.0f);
    EXPECT_EQ(none.second, nullptr);
}

TEST(UtilSequences, ShuffleIsAPermutationAndLeavesTheListAlone) {
    std::vector<int> v(50);
    for (int i = 0; i < 50; ++i) v[static_cast<std::size_t>(i)] = i;
    const auto copy = v;
    auto shuffled = Util::Shuffle(v);
    EXPECT_EQ(v, copy);
    // Sorting back to 0..49 proves that nothing was lost or repeated. The shuffled order itself is
    // not checked, because an unchanged order is a possible outcome.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, copy);
}

TEST(UtilSequences, MaxByPicksTheEarliestGreatestAndNamesWhatIsMissing) {
    const std::vector<Item> items{{5, "a"}, {7, "b"}, {7, "c"}};
    // Items b and c share the greatest key 7, so a later item has to be strictly greater to
    // replace the current one.
    EXPECT_EQ(Util::MaxBy(items, [](const Item& i) { return i.key; }).name, "b");
    // A comparer that reverses the order picks the smallest.
    EXPECT_EQ(Util::MaxBy(items, [](const Item& i) { return i.key; }, [](int a, int b) { return b - a; }).name, "a");

    try {
        Util::MaxBy(std::vector<Item>{}, [](const Item& i) { return i.key; });
        FAIL() << "no error";
    } catch (const engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Sequence contains no elements");
    }
    const std::vector<Item>* absent = nullptr;
    // A default-constructed std::function holds no target and plays the part of a null argument.
    std::function<int(const Item&)> noSelector;
    std::function<int(int, int)> noComparer;
    auto key = [](const Item& i) { return i.key; };
    auto cmp = [](int a, int b) { return a - b; };
    // Runs the call and returns the parameter name from the error, or "none" if nothing was
    // thrown. Comparing names fixes which argument is checked first.
    auto paramOf = [](auto call) {
        try {
            call();
        } catch (const engine::ArgumentNullError& e) {
            return e.ParamName();
        }
        return std::string("none");
    };
    // All three arguments are missing here, and source is the one reported.
    EXPECT_EQ(paramOf([&] { Util::MaxBy(absent, noSelector, noComparer); }), "source");
    EXPECT_EQ(paramOf([&] { Util::MaxBy(items, noSelector, cmp); }), "selector");
    EXPECT_EQ(paramOf([&] { Util::MaxBy(items, key, noComparer); }), "comparer");
}

TEST(UtilSequences, MedianSortsInPlaceAndNeverOverflows) {
    struct Case {
        std::vector<int> in;
        int median;
    };
    // An even count gives the mean of the middle two, cut toward zero: 2 and 3 give 2, -3 and -2
    // give -2. The INT_MAX pair and the INT_MIN pair have sums that do not fit in an int, and
    // INT_MIN + INT_MAX is -1, which halves to 0.
    const Case cases[] = {
        {{5, 1, 3}, 3},
        {{1, 2, 3, 4}, 2},
        {{-3, -2}, -2},
        {{INT_MAX, INT_MAX - 2}, INT_MAX - 1},
        {{INT_MIN, INT_MIN}, INT_MIN},
        {{INT_MIN, INT_MAX}, 0},
    };
    // Each case is copied because Median sorts the vector it is given and the array is const.
    for (auto c : cases) EXPECT_EQ(Util::Median(c.in), c.median);

    std::vector<int> v{5, 1, 3};
    Util::Median(v);
    EXPECT_THAT(v, ElementsAre(1, 3, 5));
    std::vector<int> empty;
    EXPECT_THROW(Util::Median(empty), engine::IndexOutOfRangeError);
}

TEST(UtilComparisons, AscendingAndDescendingByField) {
    std::vector<Item> items{{2, "b"}, {1, "a"}, {3, "c"}};
    auto asc = Util::GetComparisonAscending<Item>([](const Item& i) { return i.key; });
    auto desc = Util::GetComparisonDescending<Item>([](const Item& i) { return i.key; });
    // The comparisons return a negative, zero or positive number, while std::sort wants a
    // less-than, hence the < 0. Equal items must give 0, or the ordering would be invalid for
    // std::sort.
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return asc(a, b) < 0; });
    EXPECT_EQ(items[0].name + items[1].name + items[2].name, "abc");
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return desc(a, b) < 0; });
    EXPECT_EQ(items[0].name + items[1].name + items[2].name, "cba");
    EXPECT_EQ(asc(items[0], items[0]), 0);
}

TEST(UtilText, Rot47RotatesOnlyPrintableAsciiAndIsItsOwnInverse) {
    // Codes 33 to 126 move 47 places around a ring of 94: H is 72, (72 - 33 + 47) % 94 = 86, and
    // 33 + 86 = 119 is w. The space, code 32, stays.
    EXPECT_EQ(Util::ROT47Str(std::string("Hello, World!")), "w6==@[ (@C=5P");
    const std::string mixed = "a b\t{\"k\":1}\n\xC3\xA9~!";
    const std::string once = Util::ROT47Str(mixed);
    EXPECT_NE(once, mixed);
    EXPECT_EQ(once[1], ' ');
    // The text ends in C3 A9 ~ !, so the two bytes starting four from the end are the é.
    EXPECT_EQ(once.substr(once.size() - 4, 2), "\xC3\xA9");  // bytes above 126 stay
    EXPECT_EQ(Util::ROT47Str(once), mixed);
    EXPECT_EQ(Util::ROT47Str(std::string()), "");
    EXPECT_EQ(Util::ROT47Str(std::optional<std::string>()), std::nullopt);
}

TEST(UtilText, Sha1AndBase64) {
    EXPECT_EQ(Util::SHA1Encode("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Util::SHA1Encode(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // A character outside ASCII counts as a question mark.
    EXPECT_EQ(Util::SHA1Encode("\xC3\xA9"), Util::SHA1Encode("?"));
    // Two blocks: the padding spills into a second one.
    EXPECT_EQ(Util::SHA1Encode("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // Every padding length, and bytes that are not text.
    EXPECT_EQ(Util::Base64Encode("user:"), "dXNlcjo=");
    EXPECT_EQ(Util::Base64Encode("user"), "dXNlcg==");
    EXPECT_EQ(Util::Base64Encode("use"), "dXNl");
    EXPECT_EQ(Util::Base64Encode(std::string("\0\xff\xfe", 3)), "AP/+");
    EXPECT_EQ(Util::Base64Encode(""), "");
}

TEST(UtilText, ConvertToStringTitleCaseAndIsNumber) {
    EXPECT_EQ(Util::ConvertToString(std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}), "a:1,b:2");
    EXPECT_EQ(Util::ConvertToString(std::map<std::string, std::string>{}), "");
    // Commas at the end are trimmed from the whole text, so a last value that itself ends in
    // commas loses them too.
    EXPECT_EQ(Util::ConvertToString(std::vector<std::pair<std::string, std::string>>{{"b", "x,,"}}), "b:x");

    EXPECT_EQ(Util::ToTitleCase(std::string("a")), "A");
    EXPECT_EQ(Util::ToTitleCase(std::string("hello")), "Hello");
    // Only the first letter is raised; the others keep their case.
    EXPECT_EQ(Util::ToTitleCase(std::string("hELLO")), "HELLO");
    EXPECT_EQ(Util::ToTitleCase(std::optional<std::string>()), std::nullopt);

    // The type decides and not the content, so the text "5" is no number. A JsonValue is judged by
    // the kind it holds.
    EXPECT_FALSE(Util::IsNumber(std::string("5")));
    EXPECT_FALSE(Util::IsNumber(nullptr));
    EXPECT_TRUE(Util::IsNumber(2.5));
    EXPECT_TRUE(Util::IsNumber(int64_t{5}));
    EXPECT_TRUE(Util::IsNumber(5.0f));
    EXPECT_TRUE(Util::IsNumber(JsonValue(1)));
    EXPECT_FALSE(Util::IsNumber(JsonValue("1")));
}

TEST(Tuple, TextFormsAndHashes) {
    auto pair = Tuple<>::Create(1, "x");
    EXPECT_EQ(pair.ToString(), "1|x");
    EXPECT_EQ(Tuple<>::Creat(1, 2, 3).ToString(), "1|2|3");
    // A null pointer prints as nothing but keeps its separator.
    EXPECT_EQ(Tuple<>::Create(std::shared_ptr<std::string>(), 2.5f).ToString(), "|2.5");
    pair.Second("y");
    EXPECT_EQ(pair.Second(), "y");

    const std::size_t h1 = std::hash<int>{}(1), h2 = std::hash<std::string>{}("y");
    // The hash is the XOR of the element hashes, so a null element, counted as 0, leaves the
    // others unchanged.
    EXPECT_EQ(pair.GetHashCode(), h1 ^ h2);
    auto triple = Tuple<>::Creat(1, std::string("y"), 7);
    EXPECT_EQ(triple.GetHashCode(), h1 ^ h2 ^ std::hash<int>{}(7));
    EXPECT_EQ(Tuple<>::Create(std::shared_ptr<int>(), 1).GetHashCode(), h1);  // null counts as 0
}

TEST(UtilClock, UnixTimestamps) {
    EXPECT_EQ(Util::ToUnixTimestamp(DateTime(1970, 1, 1, 0, 0, 1)), 1);
    // Fractions are cut toward zero: half a second before the epoch gives 0, and one and a half
    // seconds before gives -1.
    EXPECT_EQ(Util::ToUnixTimestamp(DateTime(1969, 12, 31, 23, 59, 59, 500)), 0);
    EXPECT_EQ(Util::ToUnixTimestamp(DateTime(1969, 12, 31, 23, 59, 58, 500)), -1);
    EXPECT_EQ(Util::FromUnixTimestamp(86400), DateTime(1970, 1, 2));
    EXPECT_EQ(Util::FromUnixTimestamp(86400).GetKind(), DateTime::Kind::Unspecified);
    // One second past what 32 bits can hold, so the conversion has to return a wider type.
    EXPECT_EQ(Util::ToUnixTimestamp(DateTime(2038, 1, 19, 3, 14, 8)), int64_t{INT32_MAX} + 1);
    // The current stamp is near the system clock's (2020 onwards, or past 2038 and negative).
    const int32_t now = Util::CurrentUTCTimestamp();
    EXPECT_TRUE(now > 1577836800 || now < 0) << now;
}

TEST(UtilClock, TimeZoneFollowsTheZoneInForce) {
    struct Case {
        const char* tz;
        double hours;
    };
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv points to. Afterwards the pointer
    // only tells whether TZ was set at all.
    const std::string savedTz = saved ? saved : "";
    // POSIX zone strings count hours west of UTC, so IST-5:30 lies east and gives 5.5. The result
    // has one decimal: 5:45 is 5.75 and comes out as 5.8.
    for (const Case& c : {Case{"UTC0", 0.0}, Case{"IST-5:30", 5.5}, Case{"NPT-5:45", 5.8}, Case{"NST3:30", -3.5}}) {
        setenv("TZ", c.tz, 1);
        // Makes the C library read TZ again after the change.
        tzset();
        EXPECT_DOUBLE_EQ(Util::GetTimeZone(), c.hours) << c.tz;
    }
    if (saved) setenv("TZ", savedTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(UtilDisplay, ColourCodes) {
    auto c = Util::GetColorByCode(std::string("FF8000"));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // Hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(c.g, 0.502f, 0.0005f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_EQ(Util::GetColorByCode(std::string("ff8000")), c);
    EXPECT_EQ(Util::GetColorByCode(std::string("FF800000")), c);  // an alpha pair has no effect
    EXPECT_EQ(Util::GetColorByCode(std::string()), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(Util::GetColorByCode(std::nullopt), (engine::Color{1, 1, 1, 1}));
    EXPECT_THROW(Util::GetColorByCode(std::string("#FF8000")), engine::FormatError);
    // Six characters long, so the length fits, but x is not a hex digit. FF80 below has valid
    // digits and runs out before the blue pair.
    EXPECT_THROW(Util::GetColorByCode(std::string("0xFF80")), engine::FormatError);
    EXPECT_THROW(Util::GetColorByCode(std::string("FF80")), engine::IndexOutOfRangeError);
    EXPECT_EQ(Util::UpdateVector3({9, 9, 9}, 1, 2, 3), (engine::Vec3{1, 2, 3}));
    EXPECT_FALSE(Util::DeviceId().empty());
    EXPECT_FALSE(Util::DeviceModel().empty());
}

TEST(UtilDisplay, SpriteSizing) {
    engine::Engine eng(std::make_unique<headless::HeadlessBackend>(1280, 720, 60));
    // The atlas entry supplies the 64 by 128 size that the sprite takes on with the name.
    ui::SpriteAtlas::Register("util_test_icon", 64, 128);
    auto* go = eng.Create("Icon");
    auto* sprite = go->AddComponent<ui::Sprite>();

    // The z of 3 differs from x and y, so the check below shows that SetSpriteWithScale leaves z
    // alone.
    go->localScale({1, 1, 3});
    Util::SetSpriteWithScale(sprite, "util_test_icon", 2);
    EXPECT_EQ(sprite->spriteName(), "util_test_icon");
    EXPECT_EQ(sprite->width(), 64);
    EXPECT_EQ(sprite->height(), 128);
    EXPECT_EQ(go->localScale(), (engine::Vec3{2, 2, 3}));

    Util::SetSpriteWithScale(sprite, "util_test_icon", 0);  // scale 0 keeps the scale
    EXPECT_EQ(go->localScale(), (engine::Vec3{2, 2, 3}));

    Util::SetSpriteWithHeight(sprite, "util_test_icon", 64);
    // The scale is the wanted height over the sprite's own, 64 / 128 = 0.5. Unlike the call above,
    // this one sets z as well.
    EXPECT_EQ(go->localScale(), (engine::Vec3{0.5f, 0.5f, 0.5f}));

    Util::SetSpriteWithHeight(sprite, "", 10);  // no name: nothing changes
    EXPECT_EQ(sprite->spriteName(), "util_test_icon");
    EXPECT_EQ(go->localScale(), (engine::Vec3{0.5f, 0.5f, 0.5f}));
}
