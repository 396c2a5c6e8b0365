/*
 * Guards the painted look of the sprites by painting each name afresh and comparing its size and a
 * SHA-1 of its pixels with recorded values. The first test walks the recorded rows and hashes what
 * ArtBook paints for each. The second goes the other way, from the list the scenes give, and also
 * tries near-miss names that must stay unknown. The third works on PictureTable directly, to pin
 * what happens when a name is registered again. The tests that use scene names have to call
 * SpriteArt::Register before they ask ArtBook anything.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdio>
#include <string>

#include "platform/engine/Errors.h"
#include "platform/render/ArtBook.h"
#include "platform/render/PictureTable.h"
#include "scenes/SpriteArt.h"

namespace {
// Every sprite name the program showed on every screen, or names in its code, with the size and
// SHA-1 of the picture painted for it when the pictures were still picked by the words of their
// names: the table that replaced that must paint each one the same, byte for byte.
struct Painted {
    // Several names may share one picture: Dot, guide_dot and white_dot carry the same digest, so
    // a change to that one drawing fails every row that uses it.
    const char* name;
    // Kept beside the digest because the hash covers the pixel buffer alone: a 480 by 192 picture
    // and a 192 by 480 one have equally long buffers, so the shape needs its own check.
    int width, height;
    // Forty lowercase hex digits, the form Sha1() builds; the comparison is of text, so uppercase
    // digits would not match.
    const char* sha1;
};
// Names are looked up exactly as spelled, including case and spaces: "slider thumb" and
// "Slider_Thumb" are separate rows although they paint the same picture. A deliberate change to a
// drawing needs new digests in every row that shares it.
const Painted kPainted[] = {
    {"Card_Bg", 32, 32, "e0c66649d1434eca3435033a32634cb90cef0f31"},
    {"Card_Letters_Page", 1000, 600, "49fa6448b65b4f575b76464ea003d790ac523a08"},
    {"Card_Slate", 1280, 720, "c99bbe9930a40ee85e3b66af39dddb1eb8f1d7ad"},
    {"Close_Button", 112, 112, "3c43d7fd4a6f16112aee556b64d80699d22bf0a0"},
    {"Color_Swatch", 120, 120, "3943545e4de8dea5abc73bac983debaf0b73b687"},
    {"Crayon_Blue", 160, 112, "393c5541a48ed8630979796eabe08640439ef485"},
    {"Crayon_Custom", 160, 112, "467bfc9ac8e088ecc71483cc9d5a5de13facef57"},
    {"Crayon_Green", 160, 112, "2d07bd0c6ad166b242cbc5f4dbf52c9bc2b6632a"},
    {"Crayon_Orange", 160, 112, "534e2ca0ac8f241779c196ce270f0928ee397168"},
    {"Crayon_Outline", 120, 120, "2a31d8bae2f126bf948452217c8a7e2ae882256c"},
    {"Crayon_Purple", 160, 112, "a030323ff11b420afe7608169962914b785393aa"},
    {"Crayon_Red", 160, 112, "234b5e4e6a15be9d4c15c280626861a480d8eb01"},
    {"Crayon_Yellow", 160, 112, "b33d70d16ac13add64c27c4e586a488959e0286b"},
    {"Dot", 48, 48, "72a3bc7d5ea9e08fc6715b296b816db411ed26e1"},
    {"Dot_Indicator", 48, 48, "72a3bc7d5ea9e08fc6715b296b816db411ed26e1"},
    {"Duster", 280, 150, "24befafbe8bba6e1d5b9cd91e58974db9f5e8a8a"},
    {"Duster_Button", 112, 112, "4ce9deb29fe2661b8423b882766466f9f2b555c0"},
    {"Duster_Overlay", 64, 64, "869d89501042ca8b56435fdef6b7b78ec5bd5239"},
    {"Edit_Button", 112, 112, "5bfbc2b0d6e2042c7325bef0bc96e1d8b03bea7e"},
    {"Exit_Backdrop", 640, 400, "7af02468f40773d4912888be199be6f4d0898b25"},
    {"Exit_Panel", 640, 400, "7af02468f40773d4912888be199be6f4d0898b25"},
    {"Home_Button", 112, 112, "5a17bb008ba1940763c9ab07908be2b059edf999"},
    {"House_Banner", 1280, 100, "6c38230170781b2c54baafe61b01c832e28c0fc0"},
    {"House_Interstitial_Bg", 32, 32, "e0c66649d1434eca3435033a32634cb90cef0f31"},
    {"Label_Plate", 176, 38, "c74ca30a456df5f702bc769274bae2e8e04ca2b6"},
    {"Letter_Button_BG_1", 120, 120, "a74ec33486746ef9d6af89535f81713d9db5094c"},
    {"Letter_Button_BG_2", 120, 120, "7b2cd1318cd041279ca974c522869a3e048cfa46"},
    {"Letter_Button_BG_3", 120, 120, "fbe0d56a23b0482416aa6c63b8be92aaf41cc9a5"},
    {"Letter_Button_BG_4", 120, 120, "04dc67e06162bb6c623875f3d7e430241446ebf4"},
    {"Letter_Button_BG_5", 120, 120, "d5df16a4b914e6ac35c365b86220872fc936cc2b"},
    {"Letter_Button_BG_6", 120, 120, "d839e39559722e87c4d3bd8adcde38c1dc87d1f7"},
    {"Lock", 88, 100, "8f0c2e4a5bb5578d70df4f36feaa2d567027e604"},
    {"Loop_Button", 112, 112, "8b68364b68091399f39a6d1288890f7c728b135b"},
    {"Menu_English", 480, 192, "929585fd621ae3781db3cd7afaaed1482dd95cd8"},
    {"Menu_Hindi", 480, 192, "d343a05aee92fc1a5fb69b890e8a97e178278e17"},
    {"Menu_Maths", 480, 192, "950dc0dbf91135867b48e590fa093573828a4750"},
    {"Menu_Overlay", 360, 720, "fa5c9da151ca73340080a65e4667aaad047c6c1a"},
    {"Menu_Panel", 360, 720, "fa5c9da151ca73340080a65e4667aaad047c6c1a"},
    {"Menu_Slate", 480, 192, "0f3bb4698eb75dc6b52ad3200ade1c4c4d550378"},
    {"Menu_Tab", 84, 170, "2b95c9d4fef159f1503a9526f54271301cef6444"},
    {"Next_Button", 112, 112, "f8d8e53777f3b51b8c0a9b2bdcae7f39c4aaa40a"},
    {"No_Button", 112, 112, "3c43d7fd4a6f16112aee556b64d80699d22bf0a0"},
    {"Page_English", 1000, 600, "db370bf5efe73070d9c8d1bd0dcb78b009e83aef"},
    {"Page_Hindi", 1000, 600, "ce61f45e5bd8ee8ceb4544f790866bea43f25ebf"},
    {"Page_Maths", 1000, 600, "91ea1a7a5ca00dfbe12f9fd8db0e9972bf14cb3b"},
    {"Picker_Panel", 620, 420, "6f6b69129351411080cc4115ec39b2cb89dcd5ec"},
    {"Play_Button", 112, 112, "2ca9bb2f67f8a01f81325b19a2fd9172b49e28be"},
    {"Prev_Button", 112, 112, "a8905da47c8c4731654caf63ec7bf5a0e4b0fdf8"},
    {"Previous_Button", 112, 112, "a8905da47c8c4731654caf63ec7bf5a0e4b0fdf8"},
    {"Quit_Panel", 640, 400, "7af02468f40773d4912888be199be6f4d0898b25"},
    {"Rate_Button", 112, 112, "f087bf38272ac20093f949aac564b86f66c4e680"},
    {"Recording_Button", 112, 112, "ef2e52db13e49896155168be9e56e2a881dacfcd"},
    {"Share_Button", 112, 112, "5ae8080f48b85dc5bd263159d4d5075c08868e0d"},
    {"Size_Crayon", 96, 96, "697630c1a9ca74f4b739a4d05d95ce310263e3a5"},
    {"Size_Line", 32, 32, "e0c66649d1434eca3435033a32634cb90cef0f31"},
    {"Slate", 1280, 720, "c99bbe9930a40ee85e3b66af39dddb1eb8f1d7ad"},
    {"Slider_Blue", 400, 36, "05480e99f73ef8ab69a16a7e9e7cf5ba34cefc82"},
    {"Slider_Green", 400, 36, "56a35f83a365aa31544a7db95dd04169b3e7e403"},
    {"Slider_Red", 400, 36, "1104173b4778fce4236bedb6e270c65c785ef43a"},
    {"Slider_Thumb", 56, 56, "0bc73acbfe97e2728e6d1e225a598ff9ab385115"},
    {"Sound_Off_Button", 112, 112, "ba9431d710132b84f23e7f8721b73450523ac2c6"},
    {"Sound_On_Button", 112, 112, "6647a7bd8a741ae7393ce786fc55e7c221b78196"},
    {"Start_Ring", 120, 120, "2a31d8bae2f126bf948452217c8a7e2ae882256c"},
    {"Undo_Button", 112, 112, "92e317a611bdfe5e47af0700eb4a34601b6a108d"},
    {"White_Fill", 32, 32, "e0c66649d1434eca3435033a32634cb90cef0f31"},
    {"White_Page", 1000, 600, "49fa6448b65b4f575b76464ea003d790ac523a08"},
    {"Yes_Button", 112, 112, "602ec44867091159d5dd24135f384ce7ac1d6914"},
    {"ZoomIn_Button", 112, 112, "797a9af1c78dd13d98a2bc3b1e4583590accb716"},
    {"ZoomOut_Button", 112, 112, "868f3c118ee3fb6bab997e4898138af45a79e990"},
    {"guide_dot", 48, 48, "72a3bc7d5ea9e08fc6715b296b816db411ed26e1"},
    {"slider thumb", 56, 56, "0bc73acbfe97e2728e6d1e225a598ff9ab385115"},
    {"slider track", 400, 36, "69da29b8752cb4076c378acde4340c78813e672e"},
    {"star_on", 112, 112, "f087bf38272ac20093f949aac564b86f66c4e680"},
    {"star_on_free", 112, 112, "f087bf38272ac20093f949aac564b86f66c4e680"},
    {"trace_dot", 48, 48, "72a3bc7d5ea9e08fc6715b296b816db411ed26e1"},
    {"trace_dot_done", 112, 112, "602ec44867091159d5dd24135f384ce7ac1d6914"},
    {"white", 32, 32, "e0c66649d1434eca3435033a32634cb90cef0f31"},
    {"white_dot", 48, 48, "72a3bc7d5ea9e08fc6715b296b816db411ed26e1"},
};

// Hashes the whole buffer in one call and spells the digest as hex. A single changed colour or
// alpha byte gives another string, so there is no tolerance for rounding differences.
std::string Sha1(const render::Canvas& c) {
    // Room for the largest digest OpenSSL produces; SHA-1 fills 20 bytes, and size tells the loop
    // how many to read.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(c.rgba().data(), c.rgba().size(), digest, &size, EVP_sha1(), nullptr);
    std::string hex;
    // Two hex digits and the terminating zero that snprintf writes.
    char byte[3];
    for (unsigned int i = 0; i < size; ++i) {
        // The zero padding keeps two digits for each byte: 0x05 becomes "05", as at the start of
        // Slider_Blue's digest. Without it the string would come out shorter than 40 characters
        // and never match.
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}
}  // namespace

TEST(SpritePictures, EveryNamePaintsWhatItPaintedBefore) {
    // Called here as well as in the next test so that either can run alone; when both run in one
    // process it is called twice, so a repeated call has to be harmless.
    scenes::SpriteArt::Register();
    for (const auto& p : kPainted) {
        // Puts the sprite's name on each failure below, which would otherwise show only numbers or
        // digests.
        SCOPED_TRACE(p.name);
        // Asked separately from painting, so a name missing from the table is reported as such and
        // not just as a wrong digest. A failed expectation does not stop the loop, so one run
        // lists all the rows that differ.
        EXPECT_TRUE(render::ArtBook::Knows(p.name));
        const auto c = render::ArtBook::Paint(p.name);
        EXPECT_EQ(c.width(), p.width);
        EXPECT_EQ(c.height(), p.height);
        EXPECT_EQ(Sha1(c), p.sha1);
    }
}

// A sprite the scenes list is painted from the table, never as a stand-in; and a name the table
// does not hold is not guessed from its words.
TEST(SpritePictures, TheScenesTableNamesEveryPictureAndNothingIsGuessed) {
    scenes::SpriteArt::Register();
    // Covers sprites that have no row in kPainted: a newly listed one must be known here, though
    // its pixels are not compared.
    for (const auto& s : scenes::SpriteArt::All()) EXPECT_TRUE(render::ArtBook::Knows(s.name)) << s.name;
    // Each resembles a real name: Play_Button_2 adds a suffix to Play_Button, and Hindi_Page swaps
    // the words of Page_Hindi. Registering one of these as a real sprite would make this check
    // fail.
    for (const char* name : {"Crayon_Pink", "Play_Button_2", "RedCrayon", "Size_4", "Hindi_Page"})
        EXPECT_FALSE(render::ArtBook::Knows(name)) << name;
}

TEST(SpritePictures, ANameGivenTwoPicturesIsRefused) {
    using render::Picture;
    // The name must be one no scene uses, since this entry is not removed afterwards and would
    // clash with a different picture under the same name.
    render::PictureTable::Register("Zz_Test_Twice", Picture::Of(Picture::Kind::Play));
    // Repeating the same pair is allowed; only a conflicting picture, Undo where Play is held,
    // must throw.
    EXPECT_NO_THROW(render::PictureTable::Register("Zz_Test_Twice", Picture::Of(Picture::Kind::Play)));
    EXPECT_THROW(render::PictureTable::Register("Zz_Test_Twice", Picture::Of(Picture::Kind::Undo)),
                 engine::InvalidOperationError);
}
