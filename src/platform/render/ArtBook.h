#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/render/Canvas.h"

namespace render {

// The app's sprites, painted by code the first time a renderer asks for one. Which picture a
// sprite name gets is looked up: the platform's own few are listed with the painters, the
// scenes' in `PictureTable`, which they fill from their sprite list. A name in neither gets a
// plain stand-in and one log line naming it.
class ArtBook {
public:
    // The slate board's wooden frame, in pixels of its picture (1280x720 as painted, or any
    // size asked): strokes stay inside it.
    static constexpr float SLATE_FRAME = 34;

    explicit ArtBook(SDL_Renderer* renderer);
    ~ArtBook();
    ArtBook(const ArtBook&) = delete;
    ArtBook& operator=(const ArtBook&) = delete;

    // The texture of a sprite, painted on first use (a stand-in when unknown); null only when
    // the renderer cannot make textures.
    SDL_Texture* Get(const std::string& name);
    void Forget();  // drops every texture (the renderer lost them)
    // The one colour of a sprite's every pixel, painted on first use; none for a picture.
    std::optional<SDL_Color> Solid(const std::string& name);
    bool Opaque(const std::string& name);  // no pixel lets anything through
    // Pixels from each edge inside which the picture is wholly opaque; -1 when not near one.
    int OpaqueInset(const std::string& name);
    // The picture scaled to this size once (it is shown larger or smaller than painted), to be
    // copied pixel for pixel, so a frame that changes little is drawn in part. Null when the
    // renderer cannot make it; `inset` is then left as it was.
    SDL_Texture* AtSize(const std::string& name, int width, int height, int& inset);
    // Ends a frame: a size no frame asked for in a while is dropped.
    void EndFrame();

    // Starts painting these pictures on a work queue of their own (the window takes longer to
    // open than the first frame's pictures to paint): the next art book to need one takes it
    // from there, waiting for it if it is being painted; one whose turn has not come, and any
    // later one, it paints itself.
    static void PaintAhead(std::vector<std::string> names);
    static size_t AheadLeft();     // pictures painted or still to paint ahead that no one took yet
    static size_t AheadPainted();  // of those, the ones painted already
    // Stops painting ahead after the picture under way, waits for it and drops what no one
    // took. Before the program's statics go: the painter uses some of them.
    static void FinishAhead();

    // The painted picture and its pixel size, without a renderer.
    static Canvas Paint(const std::string& name);
    // The same picture painted at another size (the app icon paints the board large).
    static Canvas Paint(const std::string& name, int width, int height);
    static bool Knows(const std::string& name);
    static std::optional<SDL_Point> Size(const std::string& name);
    // Gives ui::SpriteAtlas the size of each listed name that it does not know yet.
    static void RegisterSizes(const std::set<std::string>& names);

private:
    static int InsetOf(const Canvas& c);
    SDL_Texture* Upload(const std::string& name, const Canvas& c);
    SDL_Texture* ScaledOnce(SDL_Texture* native, int width, int height);  // null when it cannot

    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;
    std::map<std::string, std::optional<SDL_Color>> solid_;
    std::set<std::string> opaque_;
    std::map<std::string, int> insets_;
    std::set<std::string> reported_;
    struct Sized {
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
        int inset = -1;
        uint64_t asked = 0;  // the frame it was last asked in
    };
    static constexpr size_t kSizesKept = 2;
    std::map<std::string, std::vector<Sized>> sized_;  // per picture, its scaled copies
    uint64_t frame_ = 1;
};

}  // namespace render
