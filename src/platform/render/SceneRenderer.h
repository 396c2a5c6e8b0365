#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/engine/Math.h"
#include "platform/render/ArtBook.h"
#include "platform/render/Damage.h"
#include "platform/render/DrawList.h"
#include "platform/render/LayerSnapshot.h"
#include "platform/render/StrokeLayer.h"
#include "platform/render/StrokeMesh.h"
#include "platform/render/TextCache.h"

namespace engine {
class Camera;
class Component;
class Engine;
class GameObject;
class LineRenderer;
}  // namespace engine
namespace ui {
class Widget;
struct Texture;
}  // namespace ui

namespace render {

// Draws everything the loaded scenes hold onto an SDL renderer: the window's, or a software
// renderer on a surface for offscreen pictures. It does not present.
//
// Draw order, bottom to top: by depth, then by order, then by tree order (the scene root's
// objects before the persistent ones, parents before children, siblings in order, an object's
// components in the order they were added). A widget's depth is its `depth()` and its order 0.
// A polyline takes the depth registered for its sorting layer (`SortingLayerDepth`; "Default"
// and any unregistered layer are 0, "foreground" is 20) and its `sortingOrder()` as order, so
// strokes on "foreground" sit above widgets of depth 0..19 (board and pages) and below widgets
// of depth 21 and up (dot, palette, buttons, overlays); at depth 20 itself strokes with a
// positive order sit above widgets.
//
// Each object is placed by the camera that renders its layer (engine::Camera::ForLayer): a
// widget is its width x height box centred on its object, a polyline's points are world points
// (or local ones of its object, as `useWorldSpace` says) and its widths world units of that
// camera; a camera's `clip` cuts its lines to that world rectangle. The clearing camera of lowest depth fills the
// screen with its background colour (black without one). Panels and plain widgets draw nothing themselves; their alpha
// fades what is below them. A slider or toggle draws its own track and knob unless its object carries a sprite, which
// is then its look. A texture widget shows its texture's pixels; a texture with a name and no pixels shows the art
// book's picture of that name ("Slate").
//
// Polylines that follow each other in the draw order share one stroke layer: pixels in memory
// that our own filler paints (StrokeLayer), shown through one streaming texture of which only
// the changed rectangle is uploaded. A frame where none changed blits it, a stroke that only
// grew (the last one of its run, or a new one after it) is filled on top incrementally,
// anything else paints the run again from the latest checkpoint that still holds: a copy of
// the layer taken when the run's last stroke began (so undoing it costs one copy), and copies
// every `kCheckpointPoints` points along the run (so undo after undo, or a change deep in the
// run, fills at most that many points again), at most `kMaxCheckpoints` of them (every other
// one goes when there are more); all but the newest are kept as runs of one colour. A stroke's screen points are
// rebuilt only when its version or its placement changed; a stroke wholly outside the picture is neither built nor
// drawn. A widget wholly outside the picture is not drawn (nor its art painted); a sprite whose picture is one colour
// is a filled rectangle.
//
// An object whose subtree holds only polylines of one layer, sorting layer and order (a holder
// of strokes) is one item of the walk while its change count (`GameObject::changes`) holds, and
// its lines are neither looked up nor placed while its placement holds too; while some of its
// children change (a stroke being drawn), the leading ones that did not stay one such item.
//
// A camera with a target texture places nothing on the screen. When a visible texture widget
// shows that texture, the frame first paints the camera's view into the texture's pixels (and
// bumps its version): the layers in its culling mask, each placed as on the screen, magnified
// around the camera. The camera's position and orthographic size are read through the screen
// camera of the camera object's own layer (else of the first layer in its mask), so a preview
// camera in UI units shows the strokes under it wherever they live. Strokes are the screen's
// stroke layers of this frame, magnified (the rectangle under the picture only). The picture is as high as
// 2 x orthographicSize of that camera's units and as wide as the texture's aspect gives; it
// is cleared with the camera's background when it clears, else with the screen's. A texture
// without a size takes the pixel size of the widget showing it; that widget is left out of
// its own picture. Nothing is painted while no
// widget shows it, so a run that draws no frames pays nothing.
//
// A frame is recorded as a draw list first. On an output that keeps its pixels between frames
// (`KeepsPixels`) it is then drawn only inside the damage: the bounds, old and new, of every
// command that differs from the last frame's, and the tiles of the stroke layers that changed
// (the strokes filled, grown or taken away, and for a stroke placed anew, as every one is after
// a resize, its old tiles as well as its new); when nothing differs nothing is drawn. A scaled
// picture that meets the damage is drawn whole, as clipping would sample it differently. The
// first frame, a resize, `Forget` and `RedrawAll` draw everything. What an opaque copy or fill
// covers is not drawn under it, and under a full-screen overlay that only fades, the picture
// below it is kept once it held still and copied back while nothing below changes.
class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void Draw(engine::Engine& engine);
    // Drops every texture (the renderer lost its targets or its device); the stroke layers
    // stay in memory and are uploaded again.
    void Forget();
    // Whether the output holds what was drawn until the next frame (SDL's software renderer,
    // an offscreen surface); accelerated renderers' back buffers do not. Off by default.
    void KeepsPixels(bool keeps);
    void RedrawAll() { redrawAll_ = true; }  // the next frame draws everything
    // Whether the last frame drew the whole output (else `stats().pixelsDrawn` of it, or none).
    bool drewWhole() const { return drewWhole_; }

    static void SortingLayerDepth(const std::string& layer, int depth);
    static int SortingLayerDepth(const std::string& layer);

    // What the last Draw did with polylines.
    struct Stats {
        int items = 0;           // widgets, polylines and holders of polylines drawn
        int linesLookedUp = 0;   // polylines whose cache and placement were looked at
        int linesRebuilt = 0;    // points made anew (a changed line)
        int linesGrown = 0;      // points added to a grown line and its tail filled
        int linesFilled = 0;     // whole lines filled into a layer
        int runsRedrawn = 0;     // layers painted again (from a checkpoint or from nothing)
        int runsExtended = 0;    // layers painted on top
        int runsReused = 0;      // layers blitted as they were
        int checkpointsRestored = 0;
        int checkpointsUnpacked = 0;  // of those, from a packed copy
        size_t checkpointBytes = 0;   // held by every layer's checkpoints after the Draw
        size_t pixelsDrawn = 0;       // of the output, by the last frame's draw list
    };
    const Stats& stats() const { return stats_; }

    ArtBook& art() { return art_; }

    // The renderer that last drew a screen (a window or an offscreen picture), if it lives.
    static SceneRenderer* Screen();
    // The stroke layer that shows the lines under `holder` and nothing else, as the last Draw
    // left it, keyed `key`; none when no such layer was drawn.
    std::optional<LayerSnapshot> SnapshotOf(const engine::GameObject& holder, std::string key) const;

    static constexpr size_t kCheckpointPoints = 50000;
    static constexpr size_t kMaxCheckpoints = 16;

private:
    // Where screen pixels land in the picture being painted: out = screen * scale + offset.
    struct View {
        float scale = 1, x = 0, y = 0;
        uint32_t layers = 0xffffffffu;
        std::optional<engine::Color> clear;  // else the screen's clearing colour
        bool paintTargets = true;
        const ui::Texture* painting = nullptr;  // not shown in its own picture (it is last frame's)
        friend bool operator==(const View& a, const View& b) {
            return a.scale == b.scale && a.x == b.x && a.y == b.y;
        }
    };
    struct Target;
    struct Group;
    struct Item {
        const engine::Component* component;  // of a group, its first line
        const ui::Widget* widget;
        const engine::LineRenderer* line;
        int depth, order;
        size_t seq;
        Group* group = nullptr;
    };
    struct Placement {
        const engine::Camera* camera = nullptr;
        float camX = 0, camY = 0, ppu = 0;
        int screenW = 0, screenH = 0;
        engine::Affine local;
        float startWidth = 0, endWidth = 0;
        engine::Color startColor, endColor;
        View view;
        std::optional<StrokeLayer::Rect> clip;  // the camera's clip, in output pixels
        friend bool operator==(const Placement& a, const Placement& b) {
            return a.camera == b.camera && a.view == b.view && a.camX == b.camX && a.camY == b.camY && a.ppu == b.ppu &&
                   a.screenW == b.screenW && a.screenH == b.screenH && a.local.scale == b.local.scale &&
                   a.local.offset == b.local.offset && a.startWidth == b.startWidth &&
                   a.endWidth == b.endWidth && a.startColor == b.startColor && a.endColor == b.endColor &&
                   a.clip.has_value() == b.clip.has_value() &&
                   (!a.clip || (a.clip->x0 == b.clip->x0 && a.clip->y0 == b.clip->y0 && a.clip->x1 == b.clip->x1 &&
                                a.clip->y1 == b.clip->y1));
        }
    };
    struct GroupUse {
        uint64_t drawn = 0;  // the last Draw that showed the group
    };
    struct LineCache {
        std::weak_ptr<const engine::Component> owner;
        uint64_t seenAt = 0;                    // the last Draw that walked it
        std::shared_ptr<const GroupUse> group;  // the group it was last placed in
        uint64_t serial = 0;
        uint64_t version = 0;
        Placement placement;
        // Its screen points are made again whenever they are filled (into `points_`): a
        // copy kept per line would cost more memory than the line itself.
        const engine::LineRenderer* line = nullptr;  // this frame's
        size_t count = 0;            // its points as of `version`
        size_t grownPoints = 0;      // the points before this frame's growth
        size_t run = SIZE_MAX;       // the stroke layer it is in this frame
        uint64_t boundsVersion = 0;  // the version `low`/`high` were taken at
        engine::Vec3 low, high;      // of the positions, before any placement
        enum class Change { None, Grown, Rebuilt } change = Change::None;
    };
    // What places a group's lines besides their own state: if none of it moved, neither did they.
    struct GroupPlace {
        const engine::Camera* camera = nullptr;
        float camX = 0, camY = 0, ppu = 0;
        int screenW = 0, screenH = 0, outW = 0, outH = 0;
        engine::Affine holder;
        View view;
        bool clips = false;
        float clip[4] = {};  // the camera's clip, world units
        bool operator==(const GroupPlace& o) const {
            return camera == o.camera && camX == o.camX && camY == o.camY && ppu == o.ppu && screenW == o.screenW &&
                   screenH == o.screenH && outW == o.outW && outH == o.outH && holder.scale == o.holder.scale &&
                   holder.offset == o.holder.offset && view == o.view && clips == o.clips &&
                   std::equal(clip, clip + 4, o.clip);
        }
    };
    // An object whose subtree holds only lines on one layer, sorting layer and order: while its
    // change count holds, the frame takes it as one item, and while its placement holds too, its
    // lines are not visited at all.
    struct Group {
        std::weak_ptr<engine::GameObject> owner;
        uint64_t changes = 0;   // the subtree's count when it was last walked
        uint64_t walkedAt = 0;  // the last Draw that walked it
        uint64_t serial = 0;    // a new one at every listing and every placing
        std::vector<const engine::LineRenderer*> lines;
        std::string sortingLayer;
        int layer = 0, order = 0;
        bool placed = false;
        GroupPlace place;
        std::vector<LineCache*> prepared;  // its lines on the picture, as last placed
        std::shared_ptr<GroupUse> use;     // none until it is listed
        bool still = false;                // this frame: placed as before, its lines untouched
        // As listed: the subtree's count, and each child's count and where its lines end.
        uint64_t listedChanges = 0;
        size_t ownLines = 0;
        std::vector<const engine::GameObject*> kids;
        std::vector<uint64_t> kidChanges;
        std::vector<size_t> kidEnds;
        // While later children change (a stroke drawn), its first `frontKids` ones as one piece.
        std::unique_ptr<Group> front;
        size_t frontKids = 0;
    };
    struct Piece {  // of a run: a line, or a group's lines
        LineCache* line = nullptr;
        Group* group = nullptr;
    };
    struct Checkpoint {
        size_t lines = 0;   // the layer after the run's first `lines` lines
        size_t points = 0;  // their points
        bool spaced = false;  // one of the copies along the run, else the last line's start
        std::vector<uint32_t> pixels;  // the newest, as they are
        RunLengthPixels packed;        // the older spaced ones
        bool isPacked = false;
    };
    struct RunCache {
        StrokeLayer layer;
        SDL_Texture* texture = nullptr;
        std::vector<uint64_t> serials;
        std::vector<uint64_t> pieces;         // line and group serials, as it was last filled
        std::vector<Checkpoint> checkpoints;  // by `lines`, ascending
    };
    struct TextureCache {
        std::weak_ptr<ui::Texture> source;
        uint64_t version = 0;
        SDL_Texture* texture = nullptr;
        uint64_t content = 0;  // a new key at every upload
        bool seen = false;
    };
    struct RunBefore {  // a run's state before this frame's update
        bool fresh = true;  // no texture of the output's size yet
        std::vector<uint64_t> serials;
        int filled = 0;
    };

    const engine::Camera* CameraFor(int layer);
    void Collect(engine::GameObject* object, std::vector<Item>& items);
    // Lists the group of the object whose subtree gave items [first, end) when they qualify.
    // `own`: where the object's own items end; `ends`: where each child's do.
    void ListGroup(engine::GameObject* object, std::vector<Item>& items, size_t first, size_t cameras, size_t own,
                   const std::vector<size_t>& ends);
    void PushGroup(Group& g, std::vector<Item>& items);
    void PlaceGroup(Group& g, const engine::Camera& camera);
    // Whether the last Draw walked the line or showed it through its group.
    bool Shown(const LineCache& cache) const;
    void DrawView(engine::Engine& engine);
    void DrawBorrowed(const engine::LineRenderer& line);
    void PaintTargets(engine::Engine& engine, const std::vector<Item>& items, SDL_Color screenClear);
    Placement PlacementOf(const engine::LineRenderer& line, const engine::Camera& camera) const;
    bool OnPicture(const engine::LineRenderer& line, LineCache& cache, const Placement& p) const;
    LineCache& CacheOf(const engine::LineRenderer& line);
    LineCache& UpdateLine(const engine::LineRenderer& line, LineCache& cache, const Placement& p);
    // The line's screen points, those before `from` left unset (a grown tail is filled from
    // its old end on).
    const std::vector<StrokeMesh::Point>& PointsOf(const LineCache& cache, size_t from);
    void UpdateRun(size_t runIndex, const std::vector<LineCache*>& lines);
    void FillNew(RunCache& r, const std::vector<LineCache*>& lines, size_t from, size_t pointsBefore);
    static size_t CheckpointBytes(const RunCache& r);
    // Its pixels, for the next copy to reuse.
    std::vector<uint32_t> PackNewest(std::vector<Checkpoint>& checkpoints);
    void GiveBackFreed();
    void Restore(StrokeLayer& layer, Checkpoint& checkpoint, bool take);
    void DrawRun(size_t runIndex);
    void Upload(RunCache& r);  // notes the layer's changed rectangle for SettleRun
    RunBefore BeforeRun(size_t runIndex) const;
    // Uploads what the run's update changed and adds it to the frame's damage.
    void SettleRun(size_t runIndex, const std::vector<LineCache*>& lines, const RunBefore& before);
    void AddTiles(const LineCache& line, size_t from, Damage& to);
    void ShowFrame();  // draws the recorded frame, whole or inside its damage
    // Draws the commands under a dimming overlay (the k first): from the picture kept of
    // them when they have not changed, else plays them and keeps their picture once they
    // hold still. Returns the next command to play.
    size_t DrawBelowDimmer(size_t k, int w, int h);
    void Play(const DrawList::Command& c);
    void Record(SDL_Texture* tex, uint64_t content, const SDL_Rect* src, const SDL_FRect& dst);
    void DrawWidget(const ui::Widget& w, const engine::Camera& camera);
    void FillSolid(const SDL_FRect& box, SDL_Color c);
    void PlaySolid(const SDL_Rect& rect, SDL_Color c);
    void DrawArt(const std::string& name, const SDL_FRect& box, engine::Color tint);
    void DrawTexture(SDL_Texture* tex, uint64_t content, const SDL_FRect& dst, engine::Color tint, bool opaque = false);
    SDL_Texture* UploadTexture(const std::shared_ptr<ui::Texture>& texture);

    SDL_Renderer* renderer_;
    Uint32 layerFormat_ = SDL_PIXELFORMAT_ARGB8888;
    ArtBook art_;
    TextCache text_;
    uint64_t nextSerial_ = 1;
    std::unordered_map<const engine::Component*, LineCache> lines_;
    std::unordered_map<const engine::GameObject*, Group> groups_;
    uint64_t drawSerial_ = 0;                               // of the current Draw
    size_t linesWalked_ = 0;                                // this Draw: lines looked up, and lines of still groups
    std::optional<std::pair<std::string, int>> layerMemo_;  // the last sorting layer asked, this frame
    std::vector<RunCache> runs_;
    std::vector<StrokeMesh::Point> points_;
    bool freedLayers_ = false;  // a checkpoint was packed: memory went back to the allocator
    std::map<const ui::Texture*, TextureCache> textures_;
    std::vector<const engine::Camera*> cameras_;
    std::vector<const engine::Camera*> targetCameras_;
    std::map<const engine::Camera*, std::unique_ptr<Target>> targets_;
    View view_;
    // A painted camera's renderer shows the screen renderer's stroke layers of this frame,
    // magnified, instead of filling its own.
    SceneRenderer* source_ = nullptr;
    std::vector<SDL_Texture*> magnified_;  // one per source run, the picture's size
    size_t borrowedRun_ = SIZE_MAX;
    struct SolidFill {
        SDL_Texture* texture = nullptr;  // the output's size, one colour
        SDL_Color color{};
        bool filled = false;
    } solid_;
    DrawList frame_, shown_;  // this frame's drawing and the last one drawn
    bool keepsPixels_ = false;
    bool redrawAll_ = true;
    bool drewWhole_ = false;
    Damage damage_;  // this frame's, from the stroke layers
    std::vector<StrokeLayer::Rect> uploads_;  // per run: changed since its last upload
    std::map<uint64_t, Damage> lineTiles_;  // by line serial: the tiles its fill may touch
    Uint32 outFormat_ = SDL_PIXELFORMAT_RGBA32;
    struct Backdrop {  // the picture under a dimming overlay, and the commands that drew it
        SDL_Texture* texture = nullptr;
        std::vector<DrawList::Command> below;
        bool valid = false;
    } backdrop_;
    std::map<int, const engine::Camera*> cameraOfLayer_;
    Stats stats_;
};

}  // namespace render
