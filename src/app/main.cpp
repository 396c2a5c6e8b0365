/*
 * Reads the command line, answers help and version requests at once, and otherwise prepares the
 * app and runs it in a window or headless. Cleanup hangs on three guard objects inside the main
 * try block: they are destroyed before a catch clause runs, so the work is wound up before an
 * error is printed. The kind of error then decides the exit code.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/AppSetup.h"
#include "app/BuildInfo.h"
#include "app/DesktopApp.h"
#include "app/HeadlessApp.h"
#include "app/Options.h"
#include "board/DrawingExporter.h"
#include "db/DrawingStore.h"
#include "platform/engine/DataFolderLock.h"
#include "platform/engine/Errors.h"
#include "platform/render/ArtBook.h"
#include "platform/sdl/Desktop.h"
#include "scenes/SlateScene.h"

int main(int argc, char** argv) {
    app::Options options;
    try {
        // Parsing has its own try so that only a bad flag prints the usage text; a later
        // ArgumentError, such as one for a script line, prints just its message.
        options = app::Options::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const engine::ArgumentError& e) {
        std::fprintf(stderr, "tallyhop-slate: %s\n%s", e.what(), app::Options::Usage());
        return app::kExitUsage;
    }
    // Checked before the version, so help wins when both flags are given.
    if (options.help) {
        // In the language of the flag or the system: --help opens no store of the program.
        app::AppSetup::ShowLanguage(options, "");
        std::fputs(app::Options::Help().c_str(), stdout);
        return app::kExitOk;
    }
    if (options.version) {
        std::printf("%s\n", app::BuildInfo::Text().c_str());
        return app::kExitOk;
    }
    try {
        // Whichever way main ends, the painting ahead ends first.
        struct PaintingAhead {
            // Locals are destroyed in reverse order, on a return as on a throw: Saving, then
            // ClosingDrawings, then PaintingAhead. Moving one of these declarations changes the
            // order of shutdown.
            ~PaintingAhead() { render::ArtBook::FinishAhead(); }
        } paintingAhead;
        // And the drawings store is closed while the log it reports to still exists, before
        // an error is printed.
        struct ClosingDrawings {
            ~ClosingDrawings() { DrawingStore::CloseShared(); }
        } closingDrawings;
        // A picture being saved lands before that.
        struct Saving {
            // Destructors are noexcept by default, so an exception leaving Finish would end the
            // process instead of reaching the clauses below.
            ~Saving() { DrawingExporter::Finish(); }
        } saving;
        // Called after the guards exist, so they also cover a failure in here.
        app::AppSetup::Prepare(options);
        if (!options.headless) {
            render::ArtBook::PaintAhead(scenes::SlateScene::StartArt());
            std::string error;
            if (auto window = sdl::Desktop::OpenWindow(options.width, options.height, options.fullscreen, error))
                return app::DesktopApp::Run(options, std::move(window));
            // The guard calls this again when main ends, so a second call has to be harmless.
            render::ArtBook::FinishAhead();  // nothing will show them
            std::fprintf(stderr, "tallyhop-slate: cannot open a window (%s); running headless instead\n",
                         error.c_str());
        }
        // Also reached when no window could be opened; options.headless is then still false.
        return app::HeadlessApp::Run(options);
    } catch (const engine::ArgumentError& e) {
        std::fprintf(stderr, "tallyhop-slate: %s\n", e.what());
        return app::kExitUsage;
    } catch (const engine::FolderInUseError& e) {
        // Tested ahead of IOError and DatabaseError to keep its own exit code and the hint about
        // the other instance.
        std::fprintf(stderr, "tallyhop-slate: %s; close it first or start with another --data-dir\n", e.what());
        return app::kExitFolderInUse;
    } catch (const engine::IOError& e) {
        std::fprintf(stderr, "tallyhop-slate: a file or store of the program failed: %s\n", e.what());
        return app::kExitStore;
    } catch (const engine::DatabaseError& e) {
        std::fprintf(stderr, "tallyhop-slate: a file or store of the program failed: %s\n", e.what());
        return app::kExitStore;
    } catch (const std::exception& e) {
        // The widest type has to stay last, since clauses are tried from the top and it would
        // otherwise take the errors that have codes of their own.
        std::fprintf(stderr, "tallyhop-slate: %s\n", e.what());
        return app::kExitFailure;
    }
}
