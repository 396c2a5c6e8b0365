#pragma once
#include <memory>
#include <string>

#include "catalogue/Category.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TextureWidget.h"

// One card of a category list: name, price, quantity and stored count with two count
// buttons, and the category image from its cache file or downloaded once, with an animated
// loading label in its place meanwhile.
class CategoryItemScript : public engine::Component {
public:
    // Set in the scene.
    engine::Handle<engine::GameObject> m_AddButton;
    engine::Handle<engine::GameObject> m_RemoveButton;
    engine::Handle<ui::Label> lbl_Loading;
    engine::Handle<ui::Sprite> spr_Image;
    engine::Handle<ui::TextureWidget> tex_Image;
    engine::Handle<ui::Label> lbl_Name;
    engine::Handle<ui::Label> lbl_Cost;
    engine::Handle<ui::Label> lbl_Quantity;
    engine::Handle<ui::Label> lbl_Count;
    // Set by whoever fills the list, before UpdateItem.
    std::shared_ptr<Category> category;

    void UpdateItem();
    void AddButtonOnTap(engine::GameObject* tapped);
    void RemoveButtonOnTap(engine::GameObject* tapped);
    engine::Routine LoadImage(std::string ImgName);
    engine::Routine UpdateLoadingText(double delay, int index);
    // None when there is no file at the path, or when it holds no PNG or JPEG image.
    ui::TextureRef LoadPNG(const std::string& filePath) const;

    // An image name comes from a catalogue document and becomes a file name in the writable
    // folder, so it must stay a plain name there: not empty, no separator, no "..", no NUL.
    static bool IsSafeImageName(const std::string& ImgName);
    // The image cache file of a name; ArgumentError for a name that is not safe.
    static std::string ImageCachePath(const std::string& ImgName);

protected:
    void Start() override;

private:
    void ShowCount();
};
