/*
 * Fills a category card and keeps its stored count and picture up to date. UpdateItem needs
 * category set first; it writes the texts and starts two coroutines, one animating the loading
 * label and one fetching the image. They meet only in that label: once the picture arrives
 * LoadImage hides it, and the animation ends at its next step. The count buttons write through the
 * category to LocalStorage and then redraw the number.
 */
#include "catalogue/CategoryItemScript.h"

#include <filesystem>
#include <functional>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/services/WebSettings.h"
#include "platform/ui/TapListener.h"
#include "util/RunTImeLoadImage.h"

namespace {

void Show(engine::Component* widget, bool shown) {
    if (widget) widget->gameObject()->SetActive(shown);
}

bool ShownInScene(const engine::Component* widget) { return widget && widget->gameObject()->activeInHierarchy(); }

// The name as a log can show it: a NUL and other control bytes in escaped form.
std::string Printable(const std::string& text) {
    std::string out;
    // Unsigned, so bytes of 0x80 and above pass through unchanged; as negative chars they would
    // count as control bytes. A newline, 10, becomes \x0a: hex[0], then hex[10].
    for (unsigned char c : text) {
        if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

void CategoryItemScript::Start() {
    ui::OnTapIfPresent(m_AddButton, this, &CategoryItemScript::AddButtonOnTap);
    ui::OnTapIfPresent(m_RemoveButton, this, &CategoryItemScript::RemoveButtonOnTap);
}

void CategoryItemScript::UpdateItem() {
    if (!category) return;
    Show(spr_Image.get(), false);
    Show(tex_Image.get(), false);
    Show(lbl_Loading.get(), false);
    Show(lbl_Loading.get(), true);
    Show(tex_Image.get(), true);
    StartCoroutine(UpdateLoadingText(0, 0));
    // A missing texture name becomes empty text, which LoadImage refuses, so such a card goes on
    // showing its loading label.
    StartCoroutine(LoadImage(category->TextureName().value_or("")));
    if (auto* l = lbl_Name.get()) l->text(category->Name().value_or(""));
    if (auto* l = lbl_Cost.get()) l->text(std::to_string(category->Cost()));
    if (auto* l = lbl_Quantity.get()) l->text(category->Quantity().value_or(""));
    ShowCount();
}

// Reads the count back from storage; callers must have checked category for null.
void CategoryItemScript::ShowCount() {
    if (auto* l = lbl_Count.get()) l->text(std::to_string(category->Count()));
}

void CategoryItemScript::AddButtonOnTap(engine::GameObject*) {
    if (!category) return;
    category->Count(category->Count() + 1);
    ShowCount();
}

void CategoryItemScript::RemoveButtonOnTap(engine::GameObject*) {
    if (!category) return;
    // Stops at zero, so the stored count is never taken negative here.
    if (category->Count() > 0) category->Count(category->Count() - 1);
    ShowCount();
}

engine::Routine CategoryItemScript::UpdateLoadingText(double delay, int index) {
    if (delay > 0)
        co_await engine::WaitForSeconds{delay};
    else
        co_await engine::NextFrame{};
    auto* label = lbl_Loading.get();
    // Ends the chain once the label is hidden or gone; nothing restarts it until the next
    // UpdateItem.
    if (!ShownInScene(label)) co_return;
    // Even steps give two dots, odd multiples of three give three, other odd steps one: from index
    // 0 the run is 2, 1, 2, 3, 2, 1, then repeats.
    const char* suffix = index % 2 == 0 ? ".." : (index % 3 == 0 ? "..." : ".");
    // TRANSLATORS: on a category's card while its picture loads; one to three dots follow it.
    label->text(engine::Text::Fill(engine::Text::Tr("Loading{1}"), suffix));
    StartCoroutine(UpdateLoadingText(0.5, index + 1));
}

bool CategoryItemScript::IsSafeImageName(const std::string& ImgName) {
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // before that byte.
    return !ImgName.empty() && ImgName.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           ImgName.find("..") == std::string::npos;
}

std::string CategoryItemScript::ImageCachePath(const std::string& ImgName) {
    if (!IsSafeImageName(ImgName))
        throw engine::ArgumentError("the image name '" + Printable(ImgName) +
                                    "' is not a plain file name (empty, a path separator, '..' or NUL)");
    return engine::DataFolders::PersistentDataPath() + "/" + ImgName + ".png";
}

ui::TextureRef CategoryItemScript::LoadPNG(const std::string& filePath) const {
    return RunTImeLoadImage::ReadCachedImage(filePath);
}

// Takes the name by value because the coroutine resumes after the caller's temporary is gone.
engine::Routine CategoryItemScript::LoadImage(std::string ImgName) {
    co_await engine::NextFrame{};
    if (!IsSafeImageName(ImgName)) {
        // Neither read nor download: the card keeps its loading label.
        engine::PlatformLog::Warn("LoadImage refused the image name '" + Printable(ImgName) + "' of category '" +
                                  Printable(category ? category->Id().value_or("") : "") + "': not a plain file name");
        co_return;
    }
    // The callback holds copies of the handles instead of this, and checks each one when the
    // texture arrives.
    engine::Handle<ui::Label> loading = lbl_Loading;
    engine::Handle<ui::TextureWidget> target = tex_Image;
    // Named, not temporaries in the awaited call: g++ 12 may destroy such temporaries twice.
    std::function<void(ui::TextureRef)> show = [loading, target](ui::TextureRef texture) {
        Show(loading.get(), false);
        if (auto* tex = target.get()) tex->mainTexture(std::move(texture));
    };
    auto load = RunTImeLoadImage::ShowCachedOrDownload(services::WebSettings::ImageURL(), ImageCachePath(ImgName),
                                                        std::move(show));
    co_await load;
}
