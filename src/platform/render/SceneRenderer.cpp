/*
 * Draws the engine's scene with SDL, redoing as little as it can from frame to frame. A frame
 * walks the object trees into a list of items, sorts it, brings the line strokes up to date in
 * layers held in memory (one for each unbroken run of lines), records the drawing as commands, and
 * plays those over the whole output or just its damaged rectangles. Line caches, layers, tiles and
 * the list shown last carry over between frames, and drawSerial_ tells which entries are current.
 * Cameras with a target texture are painted by nested renderers that borrow the screen's stroke
 * layers.
 */
#include "platform/render/SceneRenderer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/engine/Camera.h"
#include "platform/engine/ClampToInt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/PlatformLog.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"

namespace render {
namespace {
// Held by both SortingLayerDepth overloads around their use of LayerDepths().
std::mutex g_layerMutex;
// The renderer without a source that drew last. Its destructor clears this, so Screen() does not
// hand out a dead one.
SceneRenderer* g_screen = nullptr;  // main thread only
// A static inside a function is built on first use, so a layer can be registered while other
// statics are still being set up.
std::map<std::string, int>& LayerDepths() {
    static std::map<std::string, int> depths{{"Default", 0}, {"foreground", 20}};
    return depths;
}

// The clamp keeps a colour outside 0..1 from wrapping round in the cast, and the added half rounds
// to the nearest: 0.5 gives 127.5 + 0.5 = 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(engine::Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
engine::Color Lerp(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
engine::Color Times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// The software renderer that paints one target camera's view into its texture's pixels.
struct SceneRenderer::Target {
    // Weak, so PaintTargets can tell a camera from a later one built at the same address; the
    // map's key is just the address.
    std::weak_ptr<const engine::Component> owner;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    // Cleared for each target when PaintTargets starts; those still false at its end are
    // destroyed.
    bool seen = false;

    Target() = default;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    ~Target() {
        // The order matters: the scene destroys textures that belong to sdl, and sdl draws into
        // surface, so each goes before the thing it uses.
        scene.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer), art_(renderer), text_(renderer) {
    // Stroke layers in the picture's own byte order, so showing one is SDL's plain blend and
    // not a conversion; a renderer without a window paints a surface of RGBA bytes.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    const Uint32 out = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_RGBA32};
    // Red in the low byte of the 32-bit word. An output in some other order gets ARGB layers.
    const bool redLow = out == SDL_PIXELFORMAT_ABGR8888 || out == SDL_PIXELFORMAT_XBGR8888;
    layerFormat_ = redLow ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
    // The backdrop is read back and kept in this exact format, so its copy needs no change of byte
    // order.
    outFormat_ = out;
}

SceneRenderer::~SceneRenderer() {
    // A nested renderer that goes away must leave the screen's pointer alone.
    if (g_screen == this) g_screen = nullptr;
    Forget();
}

SceneRenderer* SceneRenderer::Screen() { return g_screen; }

// Looks for the one layer that holds the lines of the holder's direct children and nothing else.
// It gathers the serials of those lines, then counts for each run how many of its serials are
// among them. The answer is nullopt when a line was not shown in the latest frame at its present
// version, when no run holds them, when a run mixes them with other lines, or when they lie in two
// runs.
std::optional<LayerSnapshot> SceneRenderer::SnapshotOf(const engine::GameObject& holder, std::string key) const {
    std::set<uint64_t> own;
    for (const auto& kid : holder.children())
        for (const auto& c : kid->components()) {
            const auto* l = dynamic_cast<const engine::LineRenderer*>(c.get());
            if (!l) continue;
            const auto it = lines_.find(l);
            // Not drawn as it is now: the layer would show another drawing.
            if (it == lines_.end() || !Shown(it->second) || it->second.version != l->version()) return std::nullopt;
            own.insert(it->second.serial);
        }
    const RunCache* found = nullptr;
    for (const auto& r : runs_) {
        const auto mine = std::count_if(r.serials.begin(), r.serials.end(), [&](uint64_t s) { return own.count(s); });
        if (mine == 0) continue;
        // Shared with other lines, or the holder's lines split over two layers.
        if (static_cast<size_t>(mine) != r.serials.size() || found) return std::nullopt;
        found = &r;
    }
    if (!found) return std::nullopt;
    return LayerSnapshot{std::move(key), found->layer.width(), found->layer.height(), found->layer.redLow(),
                         found->layer.pixels()};
}

// Drops what belongs to the SDL renderer. The list shown last goes too, since its commands point
// at the destroyed textures, and redrawAll_ keeps the next frame from being drawn in parts against
// a list that is now empty.
void SceneRenderer::Forget() {
    // The stroke layers and their checkpoints are ours, in memory: only their textures go,
    // and the next frame uploads the layers again instead of filling every stroke.
    for (auto& r : runs_) {
        if (r.texture) SDL_DestroyTexture(r.texture);
        // UpdateRun and BeforeRun test for this null: the one makes a new texture and marks the
        // kept pixels for upload, the other reports the run as fresh.
        r.texture = nullptr;
    }
    for (auto* t : magnified_)
        if (t) SDL_DestroyTexture(t);
    magnified_.clear();
    if (solid_.texture) SDL_DestroyTexture(solid_.texture);
    solid_ = {};
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
    backdrop_ = {};
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    art_.Forget();
    text_.Forget();
    targets_.clear();
    shown_.Reset();
    redrawAll_ = true;
}

// Says whether the output still holds the last frame when the next is drawn, without which
// ShowFrame cannot draw in parts. A switch either way forces one whole frame, so that partial
// drawing starts from a complete picture.
void SceneRenderer::KeepsPixels(bool keeps) {
    if (keeps != keepsPixels_) redrawAll_ = true;
    keepsPixels_ = keeps;
}

void SceneRenderer::SortingLayerDepth(const std::string& layer, int depth) {
    std::lock_guard lock(g_layerMutex);
    LayerDepths()[layer] = depth;
}

// A name that was not registered counts as depth 0, the same as "Default".
int SceneRenderer::SortingLayerDepth(const std::string& layer) {
    std::lock_guard lock(g_layerMutex);
    auto it = LayerDepths().find(layer);
    return it == LayerDepths().end() ? 0 : it->second;
}

// Adds a listed group as a single item. The layer mask is tested here because the walk that tests
// it line by line is skipped. The group's first line serves as the item's component, from which
// DrawView reads the object layer, so a group must not be empty.
void SceneRenderer::PushGroup(Group& g, std::vector<Item>& items) {
    if (!((view_.layers >> (g.layer & 31)) & 1u)) return;
    if (!layerMemo_ || layerMemo_->first != g.sortingLayer)
        layerMemo_ = {g.sortingLayer, SortingLayerDepth(g.sortingLayer)};
    items.push_back({g.lines.front(), nullptr, nullptr, layerMemo_->second, g.order, items.size(), &g});
}

// Walks the tree under `object` depth first, putting cameras in their lists and widgets and lines
// in `items`. An item's seq is its place in that list, so items of equal depth and order are drawn
// in tree order. A holder known to groups_ can be shortened: unchanged, it gives one item; partly
// changed, it gives one item for its unchanged leading children and a walk of the others. An
// inactive or destroyed object hides its whole subtree.
void SceneRenderer::Collect(engine::GameObject* object, std::vector<Item>& items) {
    if (!object->activeSelf() || object->IsDestroyed()) return;
    // A holder of lines that has not changed is one item: its lines are not walked.
    const bool grouping = !source_ && !object->children().empty();
    bool list = false;
    Group* holder = nullptr;
    size_t kept = 0;  // leading children taken as one piece
    if (grouping) {
        auto [it, added] = groups_.try_emplace(object);
        Group& g = it->second;
        // Entries are found by address, so this one may have been made for an object that has
        // since died; the weak owner tells the two apart.
        const bool valid = !added && g.owner.lock().get() == object;
        // Returning here skips the whole subtree, which is right only as long as changes() moves
        // with whatever changes below the object.
        if (valid && g.use && g.listedChanges == object->changes()) {
            PushGroup(g, items);
            return;
        }
        // Listed only once it held still for a frame: a holder drawn into changes every frame.
        list = valid && g.changes == object->changes();
        if (!valid) {
            g = Group{};
            g.owner = object->weak_from_this();
        }
        g.changes = object->changes();
        // Keeps the entry through DrawView's clean-up while the holder is walked but not listed.
        g.walkedAt = drawSerial_;
        holder = &g;
        // Meanwhile the children that have not changed since it was listed stay one piece.
        if (valid && g.use && !list && g.ownLines == 0) {
            // The holder must have no lines of its own for this: they would lead g.lines, and so
            // be part of the front piece, while the loop over components below adds them a second
            // time.
            const auto& kids = object->children();
            while (kept < g.kids.size() && kept < kids.size() && kids[kept].get() == g.kids[kept] &&
                   kids[kept]->changes() == g.kidChanges[kept])
                ++kept;
            // kidEnds holds the number of lines up to and including each child. Children with 3, 0
            // and 2 lines give 3, 3, 5, so keeping two children takes the first 3 lines. A piece
            // of fewer than two lines spares no work.
            if (kept > 0 && g.kidEnds[kept - 1] < 2) kept = 0;
        }
    }
    // The camera count is noted so that ListGroup can see whether one turned up below. A listed
    // holder is not walked, so a camera inside it would go missing from the next frame.
    const size_t first = items.size(), cameras = cameras_.size() + targetCameras_.size();
    for (const auto& c : object->components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        // Cameras are gathered before the layer mask is asked, so a painted view still knows the
        // cameras of layers it does not show itself.
        if (auto* cam = dynamic_cast<const engine::Camera*>(c.get())) {
            (cam->targetTexture() ? targetCameras_ : cameras_).push_back(cam);
        } else if (!((view_.layers >> (object->layer() & 31)) & 1u)) {
            continue;
        } else if (auto* w = dynamic_cast<const ui::Widget*>(c.get())) {
            items.push_back({c.get(), w, nullptr, w->depth(), 0, items.size()});
        } else if (auto* l = dynamic_cast<const engine::LineRenderer*>(c.get())) {
            // Strokes share a layer or two: the registry (locked) is asked once per name a frame.
            if (!layerMemo_ || layerMemo_->first != l->sortingLayerName())
                layerMemo_ = {l->sortingLayerName(), SortingLayerDepth(l->sortingLayerName())};
            items.push_back({c.get(), nullptr, l, layerMemo_->second, l->sortingOrder(), items.size()});
        }
    }
    const size_t own = items.size();
    if (kept > 0) {
        Group& g = *holder;
        // Made again only when another number of children is kept. Until then the same object is
        // reused, and with it the place and serial by which PlaceGroup and the run recognise it as
        // unchanged.
        if (!g.front || g.frontKids != kept) {
            auto f = std::make_unique<Group>();
            f->owner = g.owner;
            f->serial = nextSerial_++;
            f->lines.assign(g.lines.begin(), g.lines.begin() + static_cast<std::ptrdiff_t>(g.kidEnds[kept - 1]));
            f->sortingLayer = g.sortingLayer;
            f->layer = g.layer;
            f->order = g.order;
            f->use = std::make_shared<GroupUse>();
            g.front = std::move(f);
            g.frontKids = kept;
        }
        PushGroup(*g.front, items);
    }
    // Drawing changes no tree: the children are walked in place, not copied.
    std::vector<size_t> ends;
    const auto& kids = object->children();
    for (size_t i = kept; i < kids.size(); ++i) {
        Collect(kids[i].get(), items);
        // ends[i] is the item count after child i; ListGroup uses it to cut the lines up by child.
        if (list) ends.push_back(items.size());
    }
    if (list) ListGroup(object, items, first, cameras, own, ends);
}

// Replaces the items from `first` on by one group item, provided they are lines, or groups of
// lines, that share order, object layer and sorting layer. `own` is where the object's own lines
// end. A camera below, a widget, a mixed set or fewer than two items leave the list as it is, and
// since `use` has been reset by then, Collect will not take the holder for a listed one.
void SceneRenderer::ListGroup(engine::GameObject* object, std::vector<Item>& items, size_t first, size_t cameras,
                              size_t own, const std::vector<size_t>& ends) {
    Group& g = groups_.at(object);
    g.use.reset();
    g.front.reset();
    if (cameras != cameras_.size() + targetCameras_.size() || items.size() - first < 2) return;
    // Lines alone, of one kind: they sort next to each other, so one item stands for them all.
    const Item& lead = items[first];
    if (lead.widget) return;
    const int layer = lead.component->gameObject()->layer();
    const std::string& sorting = lead.line ? lead.line->sortingLayerName() : lead.group->sortingLayer;
    for (size_t i = first; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.widget || it.order != lead.order || it.component->gameObject()->layer() != layer) return;
        if (it.line ? it.line->sortingLayerName() != sorting : it.group->sortingLayer != sorting) return;
    }
    g.serial = nextSerial_++;
    g.listedChanges = object->changes();
    g.lines.clear();
    g.kids.clear();
    g.kidChanges.clear();
    g.kidEnds.clear();
    size_t end = first;
    // Flattens the items up to `upTo` into g.lines. `end` carries on from call to call, so the
    // object's own lines come first and then those of each child in turn. A nested group gives its
    // lines and not itself, so this group stays good if the nested entry is dropped.
    auto take = [&](size_t upTo) {
        for (; end < upTo; ++end) {
            if (items[end].line)
                g.lines.push_back(items[end].line);
            else
                g.lines.insert(g.lines.end(), items[end].group->lines.begin(), items[end].group->lines.end());
        }
    };
    take(own);
    g.ownLines = g.lines.size();
    const auto& kids = object->children();
    for (size_t i = 0; i < kids.size(); ++i) {
        take(ends[i]);
        g.kids.push_back(kids[i].get());
        g.kidChanges.push_back(kids[i]->changes());
        g.kidEnds.push_back(g.lines.size());
    }
    g.sortingLayer = sorting;
    g.layer = layer;
    g.order = lead.order;
    // A new GroupUse, so line caches still tied to an earlier listing do not count as shown
    // through this one.
    g.use = std::make_shared<GroupUse>();
    g.placed = false;
    // Copied out first: `lead` refers to an item that the resize below removes.
    const int depth = lead.depth;
    items.resize(first);
    items.push_back({g.lines.front(), nullptr, nullptr, depth, g.order, first, &g});
}

// Decides whether a group looks just as it did in the frame before, by comparing what its lines
// have in common: camera, view, screen and output size, clip and the holder's transform. If
// nothing differs, its lines are not visited and `prepared` stays as it was. Otherwise each line
// is looked up, placed and updated, those on the picture go into `prepared`, and a new serial
// tells the run that this is another piece.
void SceneRenderer::PlaceGroup(Group& g, const engine::Camera& camera) {
    GroupPlace place;
    place.camera = &camera;
    const auto camPos = camera.gameObject()->position();
    place.camX = camPos.x;
    place.camY = camPos.y;
    place.ppu = camera.PixelsPerUnit();
    auto& e = engine::Engine::Get();
    place.screenW = e.screenWidth();
    place.screenH = e.screenHeight();
    place.outW = damage_.width();
    place.outH = damage_.height();
    if (auto o = g.owner.lock()) place.holder = o->LocalToWorld();
    place.view = view_;
    if (const auto& c = camera.clip()) {
        place.clips = true;
        place.clip[0] = c->left;
        place.clip[1] = c->bottom;
        place.clip[2] = c->right;
        place.clip[3] = c->top;
    }
    // Still only when it was shown in the Draw before: else its lines' caches may be gone.
    g.still = g.placed && g.use->drawn + 1 == drawSerial_ && g.place == place;
    // Set after the test above, which needs the frame of the last showing. From here on Shown() is
    // true for the lines whose caches point to this use.
    g.use->drawn = drawSerial_;
    if (g.still) {
        // CacheOf counts lines one at a time; a still group adds its lines at once, or DrawView
        // would find more lines in the map than were walked and sweep it for nothing.
        linesWalked_ += g.lines.size();
        return;
    }
    g.place = place;
    g.placed = true;
    g.serial = nextSerial_++;
    g.prepared.clear();
    for (const auto* line : g.lines) {
        LineCache& cache = CacheOf(*line);
        // CacheOf has just cleared this tie. It is set again so that the line counts as shown in
        // later frames that pass over a still group.
        cache.group = g.use;
        const Placement p = PlacementOf(*line, camera);
        if (OnPicture(*line, cache, p)) g.prepared.push_back(&UpdateLine(*line, cache, p));
    }
}

// A line is current if it was looked up in this frame, or if the group it was last placed with was
// drawn in it. The second case is needed because a still group does not stamp its lines.
bool SceneRenderer::Shown(const LineCache& cache) const {
    return cache.seenAt == drawSerial_ || (cache.group && cache.group->drawn == drawSerial_);
}

// Remembers the answer per layer, null included, so a layer without a camera is searched once a
// frame. The cameras must all be collected before the first call, or an incomplete answer stays
// until the next frame.
const engine::Camera* SceneRenderer::CameraFor(int layer) {
    if (auto it = cameraOfLayer_.find(layer); it != cameraOfLayer_.end()) return it->second;
    // As engine::Camera::ForLayer: the highest depth wins, the first found on a tie.
    const engine::Camera* best = nullptr;
    for (const auto* cam : cameras_)
        if (cam->RendersLayer(layer) && (!best || cam->depth() > best->depth())) best = cam;
    cameraOfLayer_[layer] = best;
    return best;
}

// The entry for drawing with a plain view. PaintTargets calls DrawView on its nested renderers
// instead, because this would reset the view it has just set.
void SceneRenderer::Draw(engine::Engine& engine) {
    if (!source_) g_screen = this;
    view_ = View{};
    DrawView(engine);
}

// Draws one frame in steps that depend on their order: collect and sort, fill the stroke layers,
// paint the target cameras from those layers, record the commands, show them, and last drop what
// was not seen. drawSerial_ goes up at the start, so a stamp equal to it means "in this frame".
void SceneRenderer::DrawView(engine::Engine& engine) {
    stats_ = {};
    ++drawSerial_;
    linesWalked_ = 0;
    frame_.Reset();
    {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // Starts empty at the output's present size. SettleRun adds the tiles that strokes change,
        // and OnPicture reads the size from it.
        damage_ = Damage(w, h);
    }
    cameras_.clear();
    targetCameras_.clear();
    cameraOfLayer_.clear();
    layerMemo_.reset();
    std::vector<Item> items;
    for (const auto& c : engine.sceneRoot()->children()) Collect(c.get(), items);
    for (const auto& c : engine.persistentRoot()->children()) Collect(c.get(), items);

    // Among the cameras that clear, the one of lowest depth gives the background. With none it is
    // black, and a painted view overrides it with its own colour.
    const engine::Camera* clearing = nullptr;
    for (const auto* cam : cameras_)
        if (cam->clearsScreen() && (!clearing || cam->depth() < clearing->depth())) clearing = cam;
    const SDL_Color screenClear = clearing ? ToSdl(clearing->backgroundColor()) : SDL_Color{0, 0, 0, 255};
    const SDL_Color bg = view_.clear ? ToSdl(*view_.clear) : screenClear;

    // For equal depth and order, seq decides, so a holder replaced by one group item keeps its
    // lines' place in the tree.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });

    for (auto& [key, t] : textures_) t.seen = false;
    // Stroke layers first, so painted cameras can show this frame's strokes. A run of lines
    // ends at a widget, as in the drawing pass below.
    std::vector<bool> prepared(items.size(), false);
    size_t runCount = 0;
    if (!source_) {
        std::vector<Piece> pieces;
        std::vector<uint64_t> serials;
        std::vector<LineCache*> run;
        // Closes the run gathered in `pieces`. If each piece is still, the serials equal those the
        // layer at this index was made from, and the size fits, the layer is taken as it is.
        // Otherwise groups are spread into their lines and the run is brought up to date.
        // BeforeRun has to come before UpdateRun, which overwrites the serials that SettleRun
        // needs for comparison.
        auto flush = [&] {
            if (pieces.empty()) return;
            serials.clear();
            bool still = true;
            for (const auto& piece : pieces) {
                serials.push_back(piece.group ? piece.group->serial : piece.line->serial);
                still = still && (piece.group ? piece.group->still : piece.line->change == LineCache::Change::None);
            }
            if (still && runCount < runs_.size() && runs_[runCount].pieces == serials) {
                // Every line as it was filled: the layer and its texture hold them.
                const RunCache& r = runs_[runCount];
                int w = 0, h = 0;
                SDL_GetRendererOutputSize(renderer_, &w, &h);
                if (r.texture && r.layer.width() == w && r.layer.height() == h) {
                    ++stats_.runsReused;
                    stats_.checkpointBytes += CheckpointBytes(r);
                    ++runCount;
                    pieces.clear();
                    return;
                }
            }
            run.clear();
            for (const auto& piece : pieces) {
                if (!piece.group) {
                    run.push_back(piece.line);
                    continue;
                }
                for (auto* l : piece.group->prepared) {
                    // A still group's lines did not pass through CacheOf in this frame, so their
                    // `change` dates from an earlier one and would cause a needless fill.
                    if (piece.group->still) l->change = LineCache::Change::None;
                    run.push_back(l);
                }
            }
            for (auto* l : run) l->run = runCount;
            const RunBefore before = BeforeRun(runCount);
            UpdateRun(runCount, run);
            // Stored after UpdateRun, which adds the entry when the run is new.
            runs_[runCount].pieces = serials;
            SettleRun(runCount++, run, before);
            pieces.clear();
        };
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            const auto* cam = CameraFor(item.component->gameObject()->layer());
            // Without a camera for its layer an item is not shown, and so a widget of that kind
            // does not end a run either.
            if (!cam) continue;
            if (item.group) {
                PlaceGroup(*item.group, *cam);
                if (!item.group->prepared.empty()) {
                    prepared[i] = true;
                    pieces.push_back({nullptr, item.group});
                }
                continue;
            }
            // The widget is painted between the lines before it and those after it, so they need
            // separate layers: lines A, B, a widget and line C give run 0 with A and B and run 1
            // with C.
            if (!item.line) {
                flush();
                continue;
            }
            LineCache& cache = CacheOf(*item.line);
            const Placement p = PlacementOf(*item.line, *cam);
            // A line off the picture joins no run and does not split one. Its cache stays, having
            // been stamped for this frame.
            if (OnPicture(*item.line, cache, p)) {
                prepared[i] = true;
                pieces.push_back({&UpdateLine(*item.line, cache, p), nullptr});
            }
        }
        flush();
    }
    borrowedRun_ = SIZE_MAX;
    if (view_.paintTargets) PaintTargets(engine, items, screenClear);
    SDL_SetRenderTarget(renderer_, nullptr);
    frame_.Clear({bg.r, bg.g, bg.b, 255});
    bool inRun = false;
    // Counts the runs a second time, in step with runCount in the pass above. Both passes must end
    // a run at the same items, or a layer would be shown at another run's place among the widgets.
    size_t runIndex = 0;
    auto flush = [&] {
        if (!inRun) return;
        DrawRun(runIndex++);
        inRun = false;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const auto* cam = CameraFor(item.component->gameObject()->layer());
        if (!cam) continue;
        ++stats_.items;
        // Collect makes no groups for a renderer with a source, so a borrowed view meets its lines
        // one by one.
        if (item.line && source_) {
            DrawBorrowed(*item.line);
        } else if (item.line || item.group) {
            if (prepared[i]) inRun = true;
        } else {
            flush();
            DrawWidget(*item.widget, *cam);
        }
    }
    flush();
    ShowFrame();
    if (view_ == View{}) art_.EndFrame();

    // Forget what is no longer in the scene.
    // Every line shown is in the map: when it holds more, some went away.
    if (lines_.size() != linesWalked_) std::erase_if(lines_, [this](const auto& kv) { return !Shown(kv.second); });
    // A group touched in this frame or the one before stays. With drawSerial_ at 10, a last touch
    // at 9 is kept, as 9 + 1 < 10 is false, and one at 8 goes.
    std::erase_if(groups_, [this](const auto& kv) {
        return std::max(kv.second.walkedAt, kv.second.use ? kv.second.use->drawn : 0) + 1 < drawSerial_;
    });
    if (!source_ && lineTiles_.size() > lines_.size()) {
        // lineTiles_ is keyed by serial and lines_ by address, so the sweep goes through a sorted
        // list of the serials to keep.
        std::vector<uint64_t> kept;
        for (const auto& [key, l] : lines_)
            if (l.run != SIZE_MAX) kept.push_back(l.serial);
        std::sort(kept.begin(), kept.end());
        std::erase_if(lineTiles_, [&](const auto& kv) { return !std::binary_search(kept.begin(), kept.end(), kv.first); });
    }
    // Must come after ShowFrame: the recorded commands point at these textures and are played
    // there.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.seen) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs are matched by their index, so the surplus is taken from the back.
    while (runs_.size() > runCount && !source_) {
        if (runs_.back().texture) SDL_DestroyTexture(runs_.back().texture);
        runs_.pop_back();
    }
    if (uploads_.size() > runs_.size()) uploads_.resize(runs_.size());
    text_.Sweep();
}

// Turns the line's positions into output pixels with half widths and colours, using the placement
// stored in the cache, so UpdateLine must have run before. Entries below `from` are not written
// and may be left over from another line; a caller must not read them. The result is the shared
// points_ buffer, good until the next call.
const std::vector<StrokeMesh::Point>& SceneRenderer::PointsOf(const LineCache& cache, size_t from) {
    const engine::LineRenderer& line = *cache.line;
    const auto& pos = line.positions();
    const Placement& p = cache.placement;
    const float w = static_cast<float>(p.screenW), h = static_cast<float>(p.screenH);
    const bool uniform = p.startWidth == p.endWidth && p.startColor == p.endColor;
    const engine::Color tint = line.material() ? line.material()->color : engine::Color{1, 1, 1, 1};
    // Widths and colours run from start to end along the line's length.
    std::vector<float> along;
    float total = 0;
    if (!uniform) {
        // The distance from the first point to each point. For points at x = 0, 3 and 4 it holds
        // 0, 3 and 4, so the middle one gets t = 0.75 and three quarters of the way from start to
        // end width and colour.
        along.resize(pos.size(), 0);
        for (size_t i = 1; i < pos.size(); ++i) {
            const auto d = pos[i] - pos[i - 1];
            total += std::sqrt(d.x * d.x + d.y * d.y);
            along[i] = total;
        }
    }
    points_.resize(pos.size());
    // Never under half a pixel, so a thin or far zoomed-out stroke is still a pixel wide. A width
    // of 0.1 at 100 pixels per unit and scale 1 gives 5.
    auto halfWidth = [&](float t) { return std::max(0.5f, (p.startWidth + (p.endWidth - p.startWidth) * t) * p.ppu * p.view.scale / 2.0f); };
    auto color = [&](float t) { return ToSdl(Times(Lerp(p.startColor, p.endColor, t), tint)); };
    const float evenHalfWidth = halfWidth(0);
    const SDL_Color evenColor = color(0);
    for (size_t i = from; i < pos.size(); ++i) {
        const engine::Vec3 world = line.useWorldSpace() ? pos[i] : p.local.Apply(pos[i]);
        // A total of 0 means that the points all coincide; taking t as 0 avoids dividing by it.
        const float t = uniform || total <= 0 ? 0.0f : along[i] / total;
        StrokeMesh::Point& pt = points_[i];
        // The camera's position lands in the middle of the screen, and y is turned over because it
        // grows upward in the world. On a screen 800 wide at 100 pixels per unit, a point one unit
        // right of the camera gets x = 500, before the view's scale and offset.
        pt.x = (w / 2.0f + (world.x - p.camX) * p.ppu) * p.view.scale + p.view.x;
        pt.y = (h / 2.0f - (world.y - p.camY) * p.ppu) * p.view.scale + p.view.y;
        pt.halfWidth = t == 0 ? evenHalfWidth : halfWidth(t);
        pt.color = t == 0 ? evenColor : color(t);
    }
    return points_;
}

// Gathers the camera, view, transform, width, colour and clip that a line is filled with.
// UpdateLine compares the result as a whole with the last one, so a value that affects the fill
// and is left out here would not cause a refill when it changes.
SceneRenderer::Placement SceneRenderer::PlacementOf(const engine::LineRenderer& line,
                                                    const engine::Camera& camera) const {
    auto& e = engine::Engine::Get();
    Placement p;
    p.view = view_;
    p.camera = &camera;
    const auto camPos = camera.gameObject()->position();
    p.camX = camPos.x;
    p.camY = camPos.y;
    p.ppu = camera.PixelsPerUnit();
    p.screenW = e.screenWidth();
    p.screenH = e.screenHeight();
    // A world-space line keeps the default transform, so moving its object does not look like a
    // new placement.
    if (!line.useWorldSpace()) p.local = line.gameObject()->LocalToWorld();
    p.startWidth = line.startWidth();
    p.endWidth = line.endWidth();
    p.startColor = line.startColor();
    p.endColor = line.endColor();
    if (const auto& c = camera.clip()) {
        // Pixels whose centres lie inside the rectangle.
        auto sx = [&](float x) { return (static_cast<float>(p.screenW) / 2.0f + (x - p.camX) * p.ppu) * p.view.scale + p.view.x; };
        auto sy = [&](float y) { return (static_cast<float>(p.screenH) / 2.0f - (y - p.camY) * p.ppu) * p.view.scale + p.view.y; };
        // Rounding picks the pixels by their centres: a left edge at 10.4 gives 10, whose centre
        // 10.5 is inside, and one at 10.6 gives 11. Below, the top edge comes before the bottom
        // one because sy turns y over.
        auto edge = [](float v) { return static_cast<int>(std::lround(v)); };
        p.clip = StrokeLayer::Rect{edge(sx(c->left)), edge(sy(c->top)), edge(sx(c->right)), edge(sy(c->bottom))};
    }
    return p;
}

// Finds or makes the line's cache, stamps it for this frame and clears what the last frame left in
// it, so the caller must set the group and the change after this call. DrawView and PlaceGroup
// keep pointers to the result while more lines are looked up, so lines_ must be a container whose
// entries do not move when it grows.
SceneRenderer::LineCache& SceneRenderer::CacheOf(const engine::LineRenderer& line) {
    LineCache& c = lines_[&line];
    // New, or a new line at a dead one's address (a live owner at this address is this line).
    if (c.owner.expired()) {
        c = LineCache{};
        c.owner = line.weak_from_this();
        // A new serial makes layers and tiles that knew the dead line see this one as different.
        c.serial = nextSerial_++;
        // 0 stands for not yet filled; UpdateLine then takes no earlier placement as the same.
        c.version = 0;
    }
    // Counts a line once, however often it is looked up in the frame.
    if (c.seenAt != drawSerial_) ++linesWalked_;
    ++stats_.linesLookedUp;
    c.seenAt = drawSerial_;
    c.group.reset();
    c.line = &line;
    c.run = SIZE_MAX;
    c.change = LineCache::Change::None;
    return c;
}

// Tests the line's box, in output pixels, against the picture. The box around the points is kept
// with the version it was made from, so an unchanged line is not walked again however the camera
// moves. A line without points has no box and is let through.
bool SceneRenderer::OnPicture(const engine::LineRenderer& line, LineCache& c, const Placement& p) const {
    const auto& pos = line.positions();
    if (pos.empty()) return true;
    if (c.boundsVersion != line.version() || c.boundsVersion == 0) {
        c.low = c.high = pos[0];
        for (const auto& v : pos) {
            c.low = {std::min(c.low.x, v.x), std::min(c.low.y, v.y), 0};
            c.high = {std::max(c.high.x, v.x), std::max(c.high.y, v.y), 0};
        }
        c.boundsVersion = line.version();
    }
    engine::Vec3 a = c.low, b = c.high;
    if (!line.useWorldSpace()) {
        a = p.local.Apply(a);
        b = p.local.Apply(b);
    }
    auto sx = [&](float x) { return (static_cast<float>(p.screenW) / 2.0f + (x - p.camX) * p.ppu) * p.view.scale + p.view.x; };
    auto sy = [&](float y) { return (static_cast<float>(p.screenH) / 2.0f - (y - p.camY) * p.ppu) * p.view.scale + p.view.y; };
    // Half the greater width in pixels, and two more to spare: a width of 0.2 at 100 pixels per
    // unit and scale 1 gives 12.
    const float margin = std::max(p.startWidth, p.endWidth) * p.ppu * p.view.scale / 2.0f + 2.0f;
    const int w = damage_.width(), h = damage_.height();  // the output's size this frame
    // min and max are needed because the mapping can swap the corners; sy does so, as y grows
    // downward in the output.
    const float x0 = std::min(sx(a.x), sx(b.x)) - margin, x1 = std::max(sx(a.x), sx(b.x)) + margin;
    const float y0 = std::min(sy(a.y), sy(b.y)) - margin, y1 = std::max(sy(a.y), sy(b.y)) + margin;
    return x1 >= 0 && y1 >= 0 && x0 <= static_cast<float>(w) && y0 <= static_cast<float>(h);
}

// Notes in `change` how the line differs from what was last filled: Grown when points were merely
// added at the end, Rebuilt for other changes. The filling itself is left to UpdateRun. The early
// returns leave the None that CacheOf has set.
SceneRenderer::LineCache& SceneRenderer::UpdateLine(const engine::LineRenderer& line, LineCache& c,
                                                    const Placement& p) {
    const auto& pos = line.positions();
    if (c.version == line.version() && c.placement == p) return c;

    // Where width or colour runs along the line, a new point lengthens the whole and shifts the
    // values at earlier points, so such a line is filled anew when it grows.
    const bool uniform = p.startWidth == p.endWidth && p.startColor == p.endColor;
    const bool samePlacement = c.version != 0 && c.placement == p;
    const size_t old = c.count;
    const size_t kept = line.KeptSince(c.version);
    // kept >= old means that the points filled before are still as they were.
    const bool grown = samePlacement && uniform && pos.size() > old && kept >= old;
    c.placement = p;
    c.version = line.version();
    if (grown) {
        // Only the new tail is filled: from the old last point on.
        c.grownPoints = old;
        c.count = pos.size();
        c.change = LineCache::Change::Grown;
        ++stats_.linesGrown;
    } else {
        if (samePlacement && pos.size() == old && kept >= old) return c;  // touched, not changed
        c.count = pos.size();
        c.change = LineCache::Change::Rebuilt;
        ++stats_.linesRebuilt;
    }
    return c;
}

// Fills the lines from index `from` on, over a layer that must already hold exactly those before
// it, and takes checkpoints on the way. A checkpoint at index n is the layer as it was before line
// n was filled, with the number of points in it. Spaced ones come once at least kCheckpointPoints
// points were filled since the last; besides them one is taken at the start of the last line, so
// that undoing or redoing it refills little.
void SceneRenderer::FillNew(RunCache& r, const std::vector<LineCache*>& lines, size_t from, size_t pointsBefore) {
    size_t points = pointsBefore;
    for (size_t i = from; i < lines.size(); ++i) {
        auto& cps = r.checkpoints;
        const size_t lastSpaced = [&] {
            for (auto it = cps.rbegin(); it != cps.rend(); ++it)
                if (it->spaced) return it->points;
            return size_t{0};
        }();
        const bool spaced = points >= lastSpaced + kCheckpointPoints;
        const bool last = i + 1 == lines.size();
        const bool have = !cps.empty() && cps.back().lines == i;
        if ((spaced || last) && !have && i > 0) {
            // The previous last line's start is only kept when it is one of the spaced ones.
            if (!cps.empty() && !cps.back().spaced) {
                // An unspaced checkpoint is not packed: PackNewest is called just when the newest
                // is a spaced one or there is none. Its pixels can therefore be written over as
                // they are.
                Checkpoint reuse = std::move(cps.back());
                cps.pop_back();
                reuse.pixels.assign(r.layer.pixels().begin(), r.layer.pixels().end());
                cps.push_back(std::move(reuse));
            } else {
                // The packed one's pixels take the copy: no layer-sized block freed and asked again.
                std::vector<uint32_t> copy = PackNewest(cps);
                copy.assign(r.layer.pixels().begin(), r.layer.pixels().end());
                cps.push_back(Checkpoint{0, 0, false, std::move(copy), {}, false});
            }
            cps.back().lines = i;
            cps.back().points = points;
            cps.back().spaced = spaced;
            size_t count = 0;
            for (const auto& c : cps) count += c.spaced ? 1 : 0;
            if (count > kMaxCheckpoints) {  // thin out: every other spaced one goes
                // k counts the spaced ones: of five, numbers 0, 2 and 4 stay and 1 and 3 go. That
                // bounds the memory, at the price of more refilling when an early line changes.
                size_t k = 0;
                std::erase_if(cps, [&](const Checkpoint& c) { return c.spaced && (k++ % 2) == 1; });
            }
        }
        // Set for each line, as the lines of one run may be shown by cameras with different clips.
        r.layer.ClipTo(lines[i]->placement.clip);
        r.layer.Fill(PointsOf(*lines[i], 0));
        ++stats_.linesFilled;
        points += lines[i]->count;
    }
}

// Only the newest checkpoint stays as it is, so undoing the last line costs no unpacking; a
// spaced one is packed once a newer one is taken.
std::vector<uint32_t> SceneRenderer::PackNewest(std::vector<Checkpoint>& checkpoints) {
    // With nothing to pack the caller gets an empty buffer and grows it itself.
    if (checkpoints.empty() || checkpoints.back().isPacked) return {};
    Checkpoint& cp = checkpoints.back();
    cp.packed.Pack(cp.pixels);
    cp.isPacked = true;
    freedLayers_ = true;  // its packing gave back what growing it reserved
    // Leaves the checkpoint without raw pixels and hands the block on to be filled again.
    return std::exchange(cp.pixels, {});
}

// The allocator keeps what packing freed for later requests; without this a full picture keeps
// more resident than it uses.
void SceneRenderer::GiveBackFreed() {
    // Trimming the heap takes time, so it waits until UpdateRun is finished and is done just when
    // something was packed.
    if (!freedLayers_) return;
    freedLayers_ = false;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Puts a checkpoint's pixels into the layer. A packed checkpoint stays as it is. With `take`, an
// unpacked one swaps buffers with the layer and is left holding the layer's old pixels, so the
// caller must discard it.
void SceneRenderer::Restore(StrokeLayer& layer, Checkpoint& cp, bool take) {
    if (cp.isPacked) {
        layer.Assign(cp.packed);
        ++stats_.checkpointsUnpacked;
    } else if (take)
        layer.Swap(cp.pixels);
    else
        layer.Assign(cp.pixels);
}

// Makes the layer at `runIndex` hold exactly `lines`, in order. r.serials says what it holds now.
// If nothing differs, the layer stays; if its last line grew or lines were added after it, those
// parts are filled on top; otherwise the layer goes back to the newest checkpoint below the first
// difference, or to blank, and is filled from there. The changed rectangle waits in uploads_ for
// SettleRun.
void SceneRenderer::UpdateRun(size_t runIndex, const std::vector<LineCache*>& lines) {
    if (runs_.size() <= runIndex) runs_.resize(runIndex + 1);
    RunCache& r = runs_[runIndex];
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const bool resized = r.layer.width() != w || r.layer.height() != h;
    if (!r.texture || resized) {
        if (r.texture) SDL_DestroyTexture(r.texture);
        r.texture = SDL_CreateTexture(renderer_, layerFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!r.texture)
            throw engine::IOError("cannot make a " + std::to_string(w) + "x" + std::to_string(h) +
                                  " stroke layer texture: " + SDL_GetError());
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
        if (resized) {
            r.layer.Resize(w, h, layerFormat_ == SDL_PIXELFORMAT_ABGR8888);
            // Without serials `keep` is 0 and the run is drawn anew. The checkpoints have the old
            // size and could not be put back.
            r.serials.clear();
            r.checkpoints.clear();
        } else {
            r.layer.MarkAllChanged();  // a new texture: the whole layer goes up
        }
    }
    // How far the layer still holds the run: lines unchanged since they were filled.
    const size_t keep = r.serials.size();
    size_t common = 0;
    while (common < std::min(keep, lines.size()) && lines[common]->serial == r.serials[common] &&
           lines[common]->change == LineCache::Change::None)
        ++common;
    // Growth can be filled on top only for the topmost line; under others the new part would cover
    // them. With A, B, C in the layer and A, B, a grown C and D wanted, keep is 3 and common 2:
    // C's tail is filled, then D. The size tests come first, so lines[common] exists when it is
    // read.
    const bool tailGrew = common + 1 == keep && keep <= lines.size() && lines[common]->serial == r.serials[common] &&
                          lines[common]->change == LineCache::Change::Grown;
    size_t pointsBefore = 0;
    auto pointsUpTo = [&](size_t n) {
        size_t p = 0;
        for (size_t i = 0; i < n; ++i) p += lines[i]->count;
        return p;
    };
    if ((common == keep && keep > 0) || tailGrew) {
        if (keep == lines.size() && !tailGrew) {
            ++stats_.runsReused;
            // Needed although no line changed: when the texture was made again, the whole kept
            // layer has to go up.
            Upload(r);
            stats_.checkpointBytes += CheckpointBytes(r);
            return;
        }
        if (tailGrew) {
            LineCache& g = *lines[keep - 1];
            const size_t from = g.grownPoints == 0 ? 0 : g.grownPoints - 1;
            r.layer.ClipTo(g.placement.clip);
            r.layer.Fill(PointsOf(g, from), from);
            // A checkpoint at `keep` or beyond includes the last line as it was before it grew.
            std::erase_if(r.checkpoints, [&](const Checkpoint& c) { return c.lines >= keep; });
        }
        if (keep < lines.size()) FillNew(r, lines, keep, pointsUpTo(keep));
        ++stats_.runsExtended;
    } else {
        std::erase_if(r.checkpoints, [&](const Checkpoint& c) { return c.lines > common; });
        size_t from = 0;
        if (!r.checkpoints.empty()) {
            Checkpoint& cp = r.checkpoints.back();
            from = cp.lines;
            pointsBefore = cp.points;
            ++stats_.checkpointsRestored;
            // The last line's start, and nothing comes after it (undo): its pixels become the
            // layer's, no copy. The next line to begin takes a copy of its own.
            const bool take = !cp.spaced && cp.lines == lines.size();
            Restore(r.layer, cp, take);
            if (take) r.checkpoints.pop_back();
        } else {
            r.layer.Clear();
        }
        FillNew(r, lines, from, pointsBefore);
        ++stats_.runsRedrawn;
    }
    r.serials.clear();
    for (const auto* l : lines) r.serials.push_back(l->serial);
    Upload(r);
    stats_.checkpointBytes += CheckpointBytes(r);
    GiveBackFreed();
}

// Counts capacity, not size: the memory really reserved.
size_t SceneRenderer::CheckpointBytes(const RunCache& r) {
    size_t n = 0;
    for (const auto& c : r.checkpoints) n += c.packed.bytes() + c.pixels.capacity() * sizeof(uint32_t);
    return n;
}

// Sends nothing to SDL yet. It takes the layer's dirty rectangle and joins it with the one waiting
// for this run; SettleRun decides what part goes up. `r` must be an element of runs_, since its
// index is worked out from its address.
void SceneRenderer::Upload(RunCache& r) {
    const StrokeLayer::Rect d = r.layer.TakeDirty();
    const size_t i = static_cast<size_t>(&r - runs_.data());
    if (uploads_.size() <= i) uploads_.resize(i + 1);
    StrokeLayer::Rect& u = uploads_[i];
    if (u.empty()) {
        u = d;
    } else if (!d.empty()) {
        // The smallest rectangle around both: {0, 0, 10, 10} and {20, 5, 30, 8} give {0, 0, 30,
        // 10}.
        u = {std::min(u.x0, d.x0), std::min(u.y0, d.y0), std::max(u.x1, d.x1), std::max(u.y1, d.y1)};
    }
}

// Notes what UpdateRun is about to overwrite: the serials in the layer, the frame's count of
// filled lines, and whether the texture is missing or of another size. For a run not made yet, the
// serials stay empty.
SceneRenderer::RunBefore SceneRenderer::BeforeRun(size_t runIndex) const {
    RunBefore b;
    b.filled = stats_.linesFilled;
    if (runIndex >= runs_.size()) return b;
    const RunCache& r = runs_[runIndex];
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    b.fresh = !r.texture || r.layer.width() != w || r.layer.height() != h;
    b.serials = r.serials;
    return b;
}

// Adds the tiles under the segments that end at point `from` or later. Each needs the point before
// it, so the points are worked out from one earlier; the first point alone counts as a segment
// from itself to itself.
void SceneRenderer::AddTiles(const LineCache& line, size_t from, Damage& to) {
    // As the filler's boxes: each segment's ends widened by the half width, and a pixel more.
    const auto& pts = PointsOf(line, from == 0 ? 0 : from - 1);
    for (size_t i = from; i < pts.size(); ++i) {
        const auto& a = pts[i == 0 ? 0 : i - 1];
        const auto& b = pts[i];
        const float r = std::max(a.halfWidth, b.halfWidth) + 1.0f;
        // For x from 10 to 20 with a half width of 3, r is 4 and the box runs from 6 to 25.
        to.Add(engine::FloorToInt(std::min(a.x, b.x) - r), engine::FloorToInt(std::min(a.y, b.y) - r),
               engine::CeilToInt(std::max(a.x, b.x) + r + 1.0), engine::CeilToInt(std::max(a.y, b.y) + r + 1.0));
    }
}

// Finds the tiles that the run's update may have changed, uploads that part of the layer and adds
// the tiles to damage_. After a repaint of the full layer, the tiles kept per line narrow the
// change down; after a partial fill its rectangle is enough. Where neither can tell, the whole
// layer counts as changed and the frame is drawn whole.
void SceneRenderer::SettleRun(size_t runIndex, const std::vector<LineCache*>& lines, const RunBefore& before) {
    RunCache& r = runs_[runIndex];
    if (uploads_.size() <= runIndex) uploads_.resize(runIndex + 1);
    const StrokeLayer::Rect changed = std::exchange(uploads_[runIndex], StrokeLayer::Rect{});
    const int w = r.layer.width(), h = r.layer.height();
    // The tiles each line may touch, kept up to date as lines change and grow, and made again
    // for every line when the layer changed size (it was filled again, where each line is
    // now). A line placed anew (a resize moves and scales the strokes) leaves its old tiles.
    Damage grown(w, h), left(w, h);
    for (const auto* l : lines) {
        // Unchanged on a layer of the same size: its tiles are as they were.
        if (l->change == LineCache::Change::None && !before.fresh) continue;
        auto& tiles = lineTiles_[l->serial];
        const bool sized = tiles.width() == w && tiles.height() == h;
        if (sized && l->change == LineCache::Change::None) continue;
        if (!sized || l->change == LineCache::Change::Rebuilt) {
            // The place a line leaves has to be repainted as well. Its new place is added below,
            // through lineTiles_.
            if (sized) left.Add(tiles);
            tiles = Damage(w, h);
            AddTiles(*l, 0, tiles);
        } else if (l->change == LineCache::Change::Grown) {
            const size_t from = l->grownPoints == 0 ? 0 : l->grownPoints - 1;
            AddTiles(*l, from, tiles);
            AddTiles(*l, from, grown);
        }
    }
    Damage d(w, h);
    // A changed rectangle as large as the layer: restoring or clearing it says nothing about where
    // the strokes differ.
    const bool replaced = changed.x0 == 0 && changed.y0 == 0 && changed.x1 == w && changed.y1 == h;
    bool known = !before.fresh;
    if (known && replaced) {
        // The layer was painted again from a copy that held its first `from` lines (or from
        // nothing): only the lines after that, before and now, can have changed its pixels.
        const size_t filled = static_cast<size_t>(stats_.linesFilled - before.filled);
        // Also keeps the subtraction below from wrapping. Lines are filled up to the end of the
        // run, so with 10 lines and 3 filled, the copy held the first 7 and `from` is 7.
        known = filled <= lines.size();
        const size_t from = known ? lines.size() - filled : 0;
        // The lines that were in the layer before. One that has gone still has its tiles, since
        // DrawView sweeps them after the frame is shown.
        for (size_t i = from; known && i < before.serials.size(); ++i) {
            const auto it = lineTiles_.find(before.serials[i]);
            if (it == lineTiles_.end() || it->second.width() != w || it->second.height() != h)
                known = false;
            else
                d.Add(it->second);
        }
        for (size_t i = from; known && i < lines.size(); ++i) {
            const auto it = lineTiles_.find(lines[i]->serial);
            if (it == lineTiles_.end() || it->second.width() != w || it->second.height() != h)
                known = false;
            else
                d.Add(it->second);
        }
        d.Add(grown);
        d.Add(left);
    } else if (known && !changed.empty()) {
        d.Add(changed.x0, changed.y0, changed.x1, changed.y1);
    }
    // Damage cannot be trusted to be complete here, so ShowFrame is told to draw this same frame
    // whole.
    if (!known) {
        d.AddAll();
        redrawAll_ = true;
    }
    // With damage, only the damaged part of the layer goes up: the texture holds the rest.
    // Without, the whole changed rectangle, as a frame drawn whole always did.
    const std::vector<SDL_Rect> rects = keepsPixels_ && replaced && known ? d.Rects()
                                        : changed.empty() ? std::vector<SDL_Rect>{}
                                                          : std::vector<SDL_Rect>{{changed.x0, changed.y0,
                                                                                   changed.x1 - changed.x0,
                                                                                   changed.y1 - changed.y0}};
    for (const auto& rect : rects) {
        // Points at the rectangle's first pixel inside the layer. The pitch passed below is a
        // whole layer row, w * 4 bytes, and not the rectangle's width.
        const uint32_t* first = r.layer.pixels().data() + static_cast<size_t>(rect.y) * static_cast<size_t>(w) +
                                static_cast<size_t>(rect.x);
        if (SDL_UpdateTexture(r.texture, &rect, first, w * 4) != 0)
            throw engine::IOError(std::string("cannot upload the stroke layer: ") + SDL_GetError());
    }
    // Tiles can be joined only between grids of one size.
    if (damage_.width() == w && damage_.height() == h)
        damage_.Add(d);
    else
        redrawAll_ = true;
}

// Records the layer as one copy. The key is made from the run's index and not from its strokes, so
// comparing command lists does not show that strokes changed; the damage added by SettleRun stands
// for that.
void SceneRenderer::DrawRun(size_t runIndex) {
    if (runIndex >= runs_.size() || !runs_[runIndex].texture) return;
    const RunCache& r = runs_[runIndex];
    Record(r.texture, DrawList::NameKey("stroke layer", std::to_string(runIndex)), nullptr,
           {0, 0, static_cast<float>(r.layer.width()), static_cast<float>(r.layer.height())});
}

// The command takes the texture's colour, alpha and blend mode as they stand now, so callers set
// them just before. Play sets them again from the command, which lets one texture appear in a
// frame with different modes.
void SceneRenderer::Record(SDL_Texture* tex, uint64_t content, const SDL_Rect* src, const SDL_FRect& dst) {
    frame_.Copy(tex, content, src, dst);
}

// Plays the recorded commands, whole or only where the picture differs. Drawing in parts needs an
// output that keeps its pixels, no pending redraw and damage of the output's size. The lists are
// swapped at the end, so the next frame is compared with this one.
void SceneRenderer::ShowFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool whole = !keepsPixels_ || redrawAll_ || source_ || damage_.width() != w || damage_.height() != h;
    // A copy, as the differences between the command lists go into it, while damage_ keeps to the
    // strokes for the backdrop test below.
    Damage damage = damage_;
    if (!whole) {
        frame_.Diff(shown_, damage);
        frame_.Widen(damage);
        // Past about half the picture, many clipped rectangles cost more than one whole frame.
        whole = damage.tiles() * 2 > damage.gridTiles();
    }
    drewWhole_ = whole;
    if (!damage_.empty()) backdrop_.valid = false;  // a stroke layer under it changed
    const auto& cmds = frame_.commands();
    if (whole) {
        // With an overlay across the whole picture, what lies beneath it may come from a kept
        // copy. Otherwise drawing starts at the last command that covers everything, as nothing
        // before it can be seen.
        const size_t dimmer = keepsPixels_ && !source_ ? frame_.Dimmer(w, h) : SIZE_MAX;
        const size_t first = dimmer == SIZE_MAX ? frame_.LastCover({0, 0, w, h}, cmds.size()) : DrawBelowDimmer(dimmer, w, h);
        for (size_t i = first; i < cmds.size(); ++i) Play(cmds[i]);
        stats_.pixelsDrawn = static_cast<size_t>(w) * static_cast<size_t>(h);
    } else if (!damage.empty()) {
        const std::vector<SDL_Rect> rects = damage.Rects();
        std::vector<size_t> firsts;  // per rectangle, the first command that shows there
        for (const auto& rect : rects) {
            stats_.pixelsDrawn += static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h);
            firsts.push_back(frame_.LastCover(rect, cmds.size()));
        }
        // Commands on the outside and rectangles on the inside: a scaled command is drawn once
        // across several rectangles, so each of them must by then hold the commands before it.
        for (size_t i = 0; i < cmds.size(); ++i) {
            const auto& c = cmds[i];
            const SDL_Rect b = c.Bounds(w, h);
            if (c.Scaled()) {  // its bounds are damaged whole (Widen): drawn in one piece
                if (!damage.Meets(b)) continue;
                SDL_RenderSetClipRect(renderer_, nullptr);
                Play(c);
                continue;
            }
            for (size_t k = 0; k < rects.size(); ++k) {
                const SDL_Rect& rect = rects[k];
                SDL_Rect part;
                // Skips what a later command covers in this rectangle, and what does not reach it.
                if (i < firsts[k] || !SDL_IntersectRect(&b, &rect, &part)) continue;
                SDL_RenderSetClipRect(renderer_, &rect);
                if (c.kind == DrawList::Command::Kind::Clear) {
                    // SDL clears the whole target whatever the clip: a fill of the part instead.
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, 255);
                    SDL_RenderFillRect(renderer_, &rect);
                } else {
                    Play(c);
                }
            }
        }
        // A clip left in place would cut whatever is drawn next.
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    shown_.Swap(frame_);
    redrawAll_ = false;
}

// Draws the first k commands, those under the overlay, and returns k, where ShowFrame carries on.
// While they stay the same, one picture read back from the output stands for them all. A resized
// output drops that picture.
size_t SceneRenderer::DrawBelowDimmer(size_t k, int w, int h) {
    const auto& cmds = frame_.commands();
    // The same k commands, and nothing more under the overlay.
    auto same = [&](const std::vector<DrawList::Command>& other, size_t under) {
        if (under != k || other.size() < k) return false;
        for (size_t i = 0; i < k; ++i)
            if (!cmds[i].Same(other[i])) return false;
        return true;
    };
    int tw = 0, th = 0;
    if (backdrop_.texture && (SDL_QueryTexture(backdrop_.texture, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
        SDL_DestroyTexture(backdrop_.texture);
        backdrop_ = {};
    }
    // Equal commands are not enough, since a stroke layer can change under the same key; ShowFrame
    // clears `valid` when strokes changed.
    if (backdrop_.valid && same(backdrop_.below, backdrop_.below.size())) {
        // The copy covers the output and replaces what is there, so it is not blended.
        SDL_SetTextureBlendMode(backdrop_.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, backdrop_.texture, nullptr, nullptr);
        return k;
    }
    backdrop_.valid = false;
    for (size_t i = frame_.LastCover({0, 0, w, h}, k); i < k; ++i) Play(cmds[i]);
    // Kept only once it held still for a frame: what changes every frame is not worth a copy.
    if (!same(shown_.commands(), shown_.Dimmer(w, h))) return k;
    if (!backdrop_.texture) {
        backdrop_.texture = SDL_CreateTexture(renderer_, outFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!backdrop_.texture) return k;  // drawn the long way every frame, as without it
    }
    // The commands are on the output by now, so a failure from here on means just that no copy is
    // kept.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(backdrop_.texture, nullptr, &pixels, &pitch) != 0) return k;
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, outFormat_, pixels, pitch) == 0;
    SDL_UnlockTexture(backdrop_.texture);
    if (read) {
        backdrop_.below.assign(cmds.begin(), cmds.begin() + static_cast<std::ptrdiff_t>(k));
        backdrop_.valid = true;
    }
    return k;
}

// Carries out one command. Each sets the colour and blend mode it needs, because SDL keeps those
// of whatever was played before.
void SceneRenderer::Play(const DrawList::Command& c) {
    switch (c.kind) {
        case DrawList::Command::Kind::Clear:
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, 255);
            SDL_RenderClear(renderer_);
            return;
        case DrawList::Command::Kind::Fill: {
            const SDL_Rect rect{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                                static_cast<int>(c.dst.h)};
            // An opaque fill needs no blending and goes straight to SDL; a translucent one takes
            // the way through a texture.
            if (c.color.a == 255) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, 255);
                SDL_RenderFillRect(renderer_, &rect);
            } else {
                PlaySolid(rect, c.color);
            }
            return;
        }
        case DrawList::Command::Kind::Copy:
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_RenderCopyF(renderer_, c.texture, &c.src, &c.dst);
            return;
    }
}

// Records a rectangle in whole pixels, cut to the output. Both edges are rounded, not the width,
// so boxes that share an edge meet without a gap: x 10.4 and width 5.2 run from 10 to 16.
// PlaySolid depends on the cut, as it uses the rectangle as a source inside a texture of the
// output's size.
void SceneRenderer::FillSolid(const SDL_FRect& box, SDL_Color c) {
    if (c.a == 0) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int x0 = std::max(0, static_cast<int>(std::lround(box.x))), y0 = std::max(0, static_cast<int>(std::lround(box.y)));
    const int x1 = std::min(w, static_cast<int>(std::lround(box.x + box.w)));
    const int y1 = std::min(h, static_cast<int>(std::lround(box.y + box.h)));
    if (x1 <= x0 || y1 <= y0) return;
    frame_.Fill({x0, y0, x1 - x0, y1 - y0}, c);
}

// Blends one colour over a rectangle by copying it from a texture of the output's size filled with
// that colour. Source and target are the same rectangle, so nothing is scaled. The alpha is put on
// at the copy, so a fade from frame to frame does not fill the texture again; a change of red,
// green or blue does.
void SceneRenderer::PlaySolid(const SDL_Rect& rect, SDL_Color c) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // SDL's software blend of a filled rectangle goes pixel by pixel through the format; a
    // picture without alpha in the output's byte order, faded by its alpha, is its fast path.
    int tw = 0, th = 0;
    if (solid_.texture && (SDL_QueryTexture(solid_.texture, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
        SDL_DestroyTexture(solid_.texture);
        solid_.texture = nullptr;
    }
    const bool redLow = layerFormat_ == SDL_PIXELFORMAT_ABGR8888;
    if (!solid_.texture) {
        solid_.texture = SDL_CreateTexture(renderer_, redLow ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_XRGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!solid_.texture)
            throw engine::IOError("cannot make a " + std::to_string(w) + "x" + std::to_string(h) +
                                  " texture for filled rectangles: " + SDL_GetError());
        SDL_SetTextureBlendMode(solid_.texture, SDL_BLENDMODE_BLEND);
        solid_.filled = false;
    }
    if (!solid_.filled || solid_.color.r != c.r || solid_.color.g != c.g || solid_.color.b != c.b) {
        // For red 0x11, green 0x22 and blue 0x33 this is 0xff332211 with red low and 0xff112233
        // otherwise.
        const uint32_t word = 0xff000000u | (redLow ? (uint32_t{c.b} << 16 | uint32_t{c.g} << 8 | c.r)
                                                    : (uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b));
        const std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h), word);
        if (SDL_UpdateTexture(solid_.texture, nullptr, px.data(), w * 4) != 0)
            throw engine::IOError(std::string("cannot fill the texture for filled rectangles: ") + SDL_GetError());
        solid_.color = c;
        solid_.filled = true;
    }
    SDL_SetTextureAlphaMod(solid_.texture, c.a);
    SDL_RenderCopy(renderer_, solid_.texture, &rect, &rect);
}

#ifdef __EMSCRIPTEN__
constexpr bool kScalesArtOnce = false;
#else
constexpr bool kScalesArtOnce = true;
#endif

// Draws a named picture with as little scaling and blending as it allows. `inset` is how far from
// the edge its opaque part begins: 0 means opaque throughout, and below 0 the whole is blended.
// Above 0, a picture shown at its own size on whole pixels with full alpha is split into an opaque
// middle and four blended edges.
void SceneRenderer::DrawArt(const std::string& name, const SDL_FRect& shown, engine::Color tint) {
    SDL_FRect box = shown;
    SDL_Texture* tex = art_.Get(name);
    int inset = art_.OpaqueInset(name);
    int tw = 0, th = 0;
    const bool known = tex && SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) == 0;
    uint64_t key = DrawList::NameKey("art", name);
    // Shown at another size than painted (the board stretched to the screen, a button shrunk
    // to its place): a copy scaled each frame makes every frame that meets it a whole one, so
    // the picture is scaled once to the size it shows. One larger than the screen (a page
    // zoomed in) stays scaled each frame: its copy would take more memory than the screen.
    // In a browser each copy made waits on the GPU, a large part of the start, and WebGL draws
    // every frame whole: there the picture is scaled as it is copied.
    if (kScalesArtOnce && known && view_ == View{} &&
        (box.w != static_cast<float>(tw) || box.h != static_cast<float>(th))) {
        const int w = static_cast<int>(std::lround(box.w)), h = static_cast<int>(std::lround(box.h));
        SDL_Texture* sized = w <= damage_.width() && h <= damage_.height() ? art_.AtSize(name, w, h, inset) : nullptr;
        if (sized) {
            tex = sized;
            tw = w;
            th = h;
            // Put on whole pixels, without which the copy made at this size would still be
            // resampled and not count as native below.
            box = {std::round(box.x), std::round(box.y), static_cast<float>(w), static_cast<float>(h)};
            // The size is part of the key, so the command lists differ when the same picture is
            // shown at another size.
            key = DrawList::NameKey("art", name + '\n' + std::to_string(w) + 'x' + std::to_string(h));
        }
    }
    const bool native = known && box.w == static_cast<float>(tw) && box.h == static_cast<float>(th) &&
                        box.x == std::floor(box.x) && box.y == std::floor(box.y);
    if (inset <= 0 || tint.a < 1 || !native) {
        DrawTexture(tex, key, box, tint, inset == 0);
        return;
    }
    // A frame with soft corners: the opaque inside is copied, only the edges are blended.
    const float d = static_cast<float>(inset);
    const SDL_FRect inner{box.x + d, box.y + d, box.w - 2 * d, box.h - 2 * d};
    const SDL_Rect innerSrc{inset, inset, tw - 2 * inset, th - 2 * inset};
    const SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    // Set before Record, which takes the mode at that moment; the edges get the blending mode
    // after it.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    Record(tex, key, &innerSrc, inner);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // The strips leave out each other's corners, as a pixel blended twice would come out too
    // dense. For a picture of 100 by 60 and an inset of 8, top and bottom are 100 by 8, the sides
    // 8 by 44 and the middle 84 by 44.
    const SDL_Rect strips[] = {{0, 0, tw, inset}, {0, th - inset, tw, inset}, {0, inset, inset, th - 2 * inset},
                               {tw - inset, inset, inset, th - 2 * inset}};
    for (const auto& src : strips) {
        const SDL_FRect dst{box.x + static_cast<float>(src.x), box.y + static_cast<float>(src.y),
                            static_cast<float>(src.w), static_cast<float>(src.h)};
        Record(tex, key, &src, dst);
    }
}

// Records a picture stretched over `dst`. `content` names the pixels for the comparison of command
// lists, so it has to change when they do. A box inside the output is recorded as it is, and so is
// one whose texture size cannot be asked.
void SceneRenderer::DrawTexture(SDL_Texture* tex, uint64_t content, const SDL_FRect& dst, engine::Color tint,
                                bool opaque) {
    if (!tex || tint.a <= 0) return;
    const SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    // An opaque picture is copied, not blended (the board: a full-screen blend every frame).
    SDL_SetTextureBlendMode(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    int w = 0, h = 0, tw = 0, th = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if ((dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= fw && dst.y + dst.h <= fh) ||
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) {
        Record(tex, content, nullptr, dst);
        return;
    }
    // Only the texels that show: SDL's software renderer scales the whole rectangle into a
    // scratch picture when it reaches past the screen (the preview's magnified board).
    const float kx = static_cast<float>(tw) / dst.w, ky = static_cast<float>(th) / dst.h;
    // A picture 100 texels wide shown 400 wide at x = -100 on an output of 800: kx is 0.25, u0 is
    // 25 and u1 is 100, and the part is drawn at x = 0, 300 wide. Rounding outward keeps texels
    // that show in part, so the result may reach past the output by less than one texel.
    const int u0 = std::clamp(static_cast<int>(std::floor((std::max(dst.x, 0.0f) - dst.x) * kx)), 0, tw);
    const int v0 = std::clamp(static_cast<int>(std::floor((std::max(dst.y, 0.0f) - dst.y) * ky)), 0, th);
    const int u1 = std::clamp(static_cast<int>(std::ceil((std::min(dst.x + dst.w, fw) - dst.x) * kx)), 0, tw);
    const int v1 = std::clamp(static_cast<int>(std::ceil((std::min(dst.y + dst.h, fh) - dst.y) * ky)), 0, th);
    if (u1 <= u0 || v1 <= v0) return;
    const SDL_Rect src{u0, v0, u1 - u0, v1 - v0};
    const SDL_FRect part{dst.x + static_cast<float>(u0) / kx, dst.y + static_cast<float>(v0) / ky,
                         static_cast<float>(src.w) / kx, static_cast<float>(src.h) / ky};
    Record(tex, content, &src, part);
}

// Gives the SDL copy of a texture's pixels, or null when there are fewer bytes than its size asks
// for or SDL cannot make one. A new upload gets a new `content` serial, by which the command lists
// see that the pixels differ. `seen` keeps the entry from the sweep at the end of DrawView.
SDL_Texture* SceneRenderer::UploadTexture(const std::shared_ptr<ui::Texture>& texture) {
    const ui::Texture* src = texture.get();
    if (!src || src->width <= 0 || src->height <= 0 ||
        src->rgba.size() < static_cast<size_t>(src->width) * static_cast<size_t>(src->height) * 4)
        return nullptr;
    TextureCache& t = textures_[src];
    t.seen = true;
    // The entry is found by address, so the weak source is compared as well: another texture may
    // now live where a dead one was.
    if (t.texture && (t.source.lock() != texture || t.version != src->version)) {
        int w = 0, h = 0;
        if (t.source.lock() == texture && SDL_QueryTexture(t.texture, nullptr, nullptr, &w, &h) == 0 &&
            w == src->width && h == src->height && SDL_UpdateTexture(t.texture, nullptr, src->rgba.data(), w * 4) == 0) {
            t.version = src->version;  // new pixels, same size: painted cameras do this every frame
            t.content = nextSerial_++;
        } else {
            SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
        }
    }
    if (!t.texture) {
        t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, src->width,
                                      src->height);
        if (!t.texture) return nullptr;
        SDL_UpdateTexture(t.texture, nullptr, src->rgba.data(), src->width * 4);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        t.source = texture;
        t.version = src->version;
        t.content = nextSerial_++;
    }
    return t.texture;
}

// Finds the widget's box on the output and records what its kind needs. Two opposite corners go
// through the object's transform, the camera and the view; min and abs then give a proper box
// whichever way round they come out. A Panel has nothing of its own to show.
void SceneRenderer::DrawWidget(const ui::Widget& w, const engine::Camera& camera) {
    const float alpha = w.FinalAlpha();
    if (alpha <= 0) return;
    if (dynamic_cast<const ui::Panel*>(&w)) return;
    const auto* o = w.gameObject();
    const auto m = o->LocalToWorld();
    const auto a = camera.WorldToScreenPoint(m.Apply({-w.width() / 2, -w.height() / 2, 0}));
    const auto b = camera.WorldToScreenPoint(m.Apply({w.width() / 2, w.height() / 2, 0}));
    const SDL_FRect box{std::min(a.x, b.x) * view_.scale + view_.x, std::min(a.y, b.y) * view_.scale + view_.y,
                        std::abs(b.x - a.x) * view_.scale, std::abs(b.y - a.y) * view_.scale};
    if (box.w <= 0 || box.h <= 0) return;
    // Wholly off the picture (a menu slid aside): not drawn, so its art is not even painted. A
    // slider's knob may stand out sideways by half the height.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const float knob = dynamic_cast<const ui::Slider*>(&w) ? box.h / 2 : 0.0f;
    if (box.x - knob >= static_cast<float>(outW) || box.x + box.w + knob <= 0 || box.y >= static_cast<float>(outH) ||
        box.y + box.h <= 0)
        return;
    engine::Color tint = w.color();
    tint.a *= alpha;

    if (auto* s = dynamic_cast<const ui::Sprite*>(&w)) {
        if (s->spriteName().empty()) return;
        if (const auto solid = art_.Solid(s->spriteName())) {
            // One colour (the overlays): a blended rectangle, not a stretched, filtered picture.
            const SDL_Color c = ToSdl(Times(tint, {static_cast<float>(solid->r) / 255.0f, static_cast<float>(solid->g) / 255.0f,
                                                   static_cast<float>(solid->b) / 255.0f, static_cast<float>(solid->a) / 255.0f}));
            FillSolid(box, c);
            return;
        }
        DrawArt(s->spriteName(), box, tint);
        return;
    }
    if (auto* t = dynamic_cast<const ui::TextureWidget*>(&w)) {
        const auto& tex = t->mainTexture();
        // A view is not shown inside itself: its texture is the one being painted.
        if (view_.painting && tex.get() == view_.painting) return;
        if (tex && tex->rgba.empty() && !tex->name.empty())
            DrawArt(tex->name, box, tint);  // a named picture of the art book
        else {
            SDL_Texture* up = UploadTexture(tex);
            // A picture at its own pixel size lands pixel for pixel, not sampled half a pixel off.
            SDL_FRect at = box;
            if (up && std::abs(box.w - static_cast<float>(tex->width)) < 0.5f &&
                std::abs(box.h - static_cast<float>(tex->height)) < 0.5f)
                at = {std::round(box.x), std::round(box.y), static_cast<float>(tex->width),
                      static_cast<float>(tex->height)};
            DrawTexture(up, up ? textures_[tex.get()].content : 0, at, tint);
        }
        return;
    }
    if (auto* l = dynamic_cast<const ui::Label*>(&w)) {
        const float scale = camera.PixelsPerUnit() * std::abs(m.scale.y) * view_.scale;
        const int px = static_cast<int>(std::lround(static_cast<float>(l->fontSize()) * scale));
        if (l->shown().empty() || px <= 0) return;
        // A longer text (another language) shrinks to fit its box, or wraps.
        const auto text = text_.Fit(l->shown(), px, static_cast<int>(box.w), static_cast<int>(box.h));
        if (text.texture) {
            const SDL_FRect dst{box.x + (box.w - static_cast<float>(text.width)) / 2,
                                box.y + (box.h - static_cast<float>(text.height)) / 2,
                                static_cast<float>(text.width), static_cast<float>(text.height)};
            // The box is in the key along with the text and size, since the same text may be
            // shrunk or wrapped otherwise in another box.
            DrawTexture(text.texture,
                        DrawList::NameKey("text", l->shown() + '\n' + std::to_string(px) + ' ' +
                                                      std::to_string(static_cast<int>(box.w)) + ' ' +
                                                      std::to_string(static_cast<int>(box.h))),
                        dst, tint);
        } else if (!text_.hasFont()) {
            // No font: a bar where the text would be.
            const float bw = std::min(box.w, static_cast<float>(px) * 0.55f * static_cast<float>(l->shown().size()));
            const float bh = static_cast<float>(px) * 0.6f;
            DrawTexture(art_.Get("white"), DrawList::NameKey("art", "white"), {box.x + (box.w - bw) / 2, box.y + (box.h - bh) / 2, bw, bh},
                        {tint.r, tint.g, tint.b, tint.a * 0.5f});
        }
        return;
    }
    // An object with a Sprite is drawn through that Sprite, which is an item of its own, so the
    // plain slider or toggle is left out.
    const bool hasSprite = o->GetComponent<ui::Sprite>() != nullptr;
    if (auto* sl = dynamic_cast<const ui::Slider*>(&w)) {
        if (hasSprite) return;
        // The track is drawn twice, in grey and then in the tint up to the value, with the thumb
        // centred there. A box 200 by 20 with value 0.25 gets a tinted part 50 wide and a thumb 20
        // wide starting at 40.
        const float th = box.h * 0.4f;
        const SDL_FRect track{box.x, box.y + (box.h - th) / 2, box.w, th};
        DrawTexture(art_.Get("slider track"), DrawList::NameKey("art", "slider track"), track, {0.85f, 0.85f, 0.88f, tint.a});
        DrawTexture(art_.Get("slider track"), DrawList::NameKey("art", "slider track"), {track.x, track.y, track.w * sl->value(), track.h}, tint);
        const float k = box.h;
        DrawTexture(art_.Get("slider thumb"), DrawList::NameKey("art", "slider thumb"), {box.x + box.w * sl->value() - k / 2, box.y, k, k}, {1, 1, 1, tint.a});
        return;
    }
    if (auto* tg = dynamic_cast<const ui::Toggle*>(&w)) {
        if (hasSprite) return;
        const engine::Color on{0.25f, 0.75f, 0.35f, tint.a}, off{0.7f, 0.7f, 0.72f, tint.a};
        DrawTexture(art_.Get("slider track"), DrawList::NameKey("art", "slider track"), box, tg->value() ? on : off);
        // A square thumb as high as the box, at the right end when on and at the left when off.
        const float k = box.h;
        DrawTexture(art_.Get("slider thumb"), DrawList::NameKey("art", "slider thumb"), {tg->value() ? box.x + box.w - k : box.x, box.y, k, k},
                    {1, 1, 1, tint.a});
    }
}

// Shows strokes in a painted view by sampling the source's finished layer, so they are not filled
// again at this scale. It needs the source to have done its stroke pass in the current frame,
// which DrawView does before PaintTargets.
void SceneRenderer::DrawBorrowed(const engine::LineRenderer& line) {
    const auto it = source_->lines_.find(&line);
    if (it == source_->lines_.end() || !source_->Shown(it->second)) return;
    const size_t run = it->second.run;
    if (run == borrowedRun_ || run >= source_->runs_.size()) return;
    borrowedRun_ = run;  // a run's layer is shown once, where its first line falls
    const StrokeLayer& layer = source_->runs_[run].layer;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (magnified_.size() <= run) magnified_.resize(run + 1, nullptr);
    SDL_Texture*& tex = magnified_[run];
    int tw = 0, th = 0;
    Uint32 tf = 0;
    // The same byte order as the layer, so pixels can be copied as whole words.
    const Uint32 want = layer.redLow() ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
    if (tex && (SDL_QueryTexture(tex, &tf, nullptr, &tw, &th) != 0 || tw != w || th != h || tf != want)) {
        SDL_DestroyTexture(tex);
        tex = nullptr;
    }
    if (!tex) {
        tex = SDL_CreateTexture(renderer_, want, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!tex)
            throw engine::IOError("cannot make a " + std::to_string(w) + "x" + std::to_string(h) +
                                  " magnified stroke texture: " + SDL_GetError());
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &out, &pitch) != 0)
        throw engine::IOError(std::string("cannot write the magnified strokes: ") + SDL_GetError());
    // Each picture pixel takes the layer pixel under its centre.
    const auto& src = layer.pixels();
    const int lw = layer.width(), lh = layer.height();
    // The source column is the same in each row and is worked out once. With scale 4 and view x
    // -100, column 10 takes 110.5 / 4 = 27.6, so layer column 27.
    std::vector<int> column(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        column[static_cast<size_t>(x)] =
            static_cast<int>(std::floor((static_cast<float>(x) + 0.5f - view_.x) / view_.scale));
    for (int y = 0; y < h; ++y) {
        // Stepped in bytes, because SDL's pitch may be more than w * 4.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(y) * pitch);
        const int sy = static_cast<int>(std::floor((static_cast<float>(y) + 0.5f - view_.y) / view_.scale));
        // Past the layer's edge there are no strokes: the row is left transparent.
        if (sy < 0 || sy >= lh) {
            std::fill(row, row + w, 0u);
            continue;
        }
        const uint32_t* srow = src.data() + static_cast<size_t>(sy) * static_cast<size_t>(lw);
        for (int x = 0; x < w; ++x) {
            const int sx = column[static_cast<size_t>(x)];
            row[x] = sx < 0 || sx >= lw ? 0u : srow[sx];
        }
    }
    SDL_UnlockTexture(tex);
    // A new key each time, as the texture stays the same while its pixels were just rewritten.
    Record(tex, nextSerial_++, nullptr, {0, 0, static_cast<float>(w), static_cast<float>(h)});
}

// Paints each target camera's view into its texture by running a nested renderer over the same
// scene. It comes after the stroke layers, which the nested views borrow, and before the widgets
// are recorded, so they show this frame's picture. A camera whose texture no visible widget shows
// is passed over, and its target is freed at the end.
void SceneRenderer::PaintTargets(engine::Engine& engine, const std::vector<Item>& items, SDL_Color screenClear) {
    for (auto& [cam, t] : targets_) t->seen = false;
    for (const auto* cam : targetCameras_) {
        const auto& tex = cam->targetTexture();
        const ui::TextureWidget* shown = nullptr;
        const engine::Camera* shownBy = nullptr;
        for (const auto& item : items) {
            const auto* tw = dynamic_cast<const ui::TextureWidget*>(item.widget);
            if (!tw || tw->mainTexture() != tex || tw->FinalAlpha() <= 0) continue;
            if ((shownBy = CameraFor(tw->gameObject()->layer()))) {
                shown = tw;
                break;
            }
        }
        if (!shown) continue;
        // The view is expressed in the pixels of a camera on the screen, as the borrowed layers
        // are. That is the camera of the target camera's own layer, or else of the first layer it
        // renders that has one.
        const engine::Camera* ref = CameraFor(cam->gameObject()->layer());
        for (int l = 0; l < 32 && !ref; ++l)
            if (cam->RendersLayer(l)) ref = CameraFor(l);
        if (!ref || cam->orthographicSize() <= 0) continue;
        // A texture without a size takes the one it is shown at: a widget of 2 by 1 units at 100
        // pixels per unit gives 200 by 100. The size is written into the texture and used from
        // then on.
        if (tex->width <= 0 || tex->height <= 0) {
            const auto m = shown->gameObject()->LocalToWorld();
            const float ppu = shownBy->PixelsPerUnit();
            tex->width = std::max(1, static_cast<int>(std::lround(shown->width() * std::abs(m.scale.x) * ppu)));
            tex->height = std::max(1, static_cast<int>(std::lround(shown->height() * std::abs(m.scale.y) * ppu)));
        }
        const int w = tex->width, h = tex->height;

        auto& slot = targets_[cam];
        // A slot without a surface failed earlier. It counts as fitting, so the attempt is not
        // made again each frame.
        const bool fits = slot && slot->owner.lock().get() == cam &&
                          (!slot->surface || (slot->surface->w == w && slot->surface->h == h));
        if (!fits) {
            slot = std::make_unique<Target>();
            slot->owner = cam->weak_from_this();
            slot->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            slot->sdl = slot->surface ? SDL_CreateSoftwareRenderer(slot->surface) : nullptr;
            if (!slot->sdl) {
                if (slot->surface) SDL_FreeSurface(slot->surface);
                slot->surface = nullptr;
                slot->seen = true;  // kept broken, so the line is written once
                engine::PlatformLog::Warn("cannot paint the view of camera '" + cam->gameObject()->name() +
                                          "' into its " + std::to_string(w) + "x" + std::to_string(h) +
                                          " texture: " + SDL_GetError());
                continue;
            }
            slot->scene = std::make_unique<SceneRenderer>(slot->sdl);
            // Makes the nested renderer borrow strokes instead of filling them, and keeps it from
            // becoming the one Screen() returns.
            slot->scene->source_ = this;
        }
        slot->seen = true;
        if (!slot->scene) continue;

        const auto centre = ref->WorldToScreenPoint(cam->gameObject()->position());
        View v;
        // From the reference camera's pixels to the texture's. A height of 400, an orthographic
        // size of 1 and 100 pixels per unit give 400 / 200 = 2. With a width of 400 and the camera
        // at screen x 500, v.x is 200 - 1000 = -800, so 500 lands on 500 * 2 - 800 = 200, the
        // middle.
        v.scale = static_cast<float>(h) / (2.0f * cam->orthographicSize() * ref->PixelsPerUnit());
        v.x = static_cast<float>(w) / 2.0f - centre.x * v.scale;
        v.y = static_cast<float>(h) / 2.0f - centre.y * v.scale;
        v.layers = cam->cullingMask();
        v.clear = cam->clearsScreen() ? cam->backgroundColor()
                                      : engine::Color{static_cast<float>(screenClear.r) / 255.0f,
                                                      static_cast<float>(screenClear.g) / 255.0f,
                                                      static_cast<float>(screenClear.b) / 255.0f, 1};
        // Stops the nesting at one level: a painted view does not paint further targets.
        v.paintTargets = false;
        v.painting = tex.get();
        slot->scene->view_ = v;
        slot->scene->DrawView(engine);
        tex->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // The version moves when the read worked, and that is what makes UploadTexture send the
        // new pixels.
        if (SDL_RenderReadPixels(slot->sdl, nullptr, SDL_PIXELFORMAT_RGBA32, tex->rgba.data(), w * 4) == 0)
            ++tex->version;
    }
    std::erase_if(targets_, [](const auto& kv) { return !kv.second->seen; });
}

}  // namespace render
