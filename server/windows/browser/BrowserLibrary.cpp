/*
 * Loads the browser library on demand and makes windows through a function looked up in it by
 * name. The file path and the resolved function share one static object, so the lookup succeeds
 * once and is then reused until another file is set.
 */
#include <QFile>
#include <QLibrary>

#include "platform/Process.h"
#include "platform/qt/QtPlatform.h"
#include "server/windows/browser/frmBrowser.h"

namespace pelmora {

namespace {

using WindowMaker = frmBrowser* (*)();

struct Library {
    std::string file = process::ProgramFolder() + "/" + kBrowserLibrary;
    WindowMaker maker = nullptr;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

Result<WindowMaker> Maker() {
    Library& lib = TheLibrary();
    if (lib.maker) return lib.maker;
    // The QLibrary object leaves the library loaded when it goes: windows made by it may
    // live until the process ends.
    QLibrary library(QFile::decodeName(lib.file.c_str()));
    lib.maker = reinterpret_cast<WindowMaker>(library.resolve("PelmoraNewBrowserWindow"));
    // A failed load leaves the maker null, so the next call tries again.
    if (lib.maker) return lib.maker;
    const int32_t number =
        QFile::exists(library.fileName()) ? failure::kAccessError : failure::kFileNotFound;
    return Failure{number, qt::FromQString(library.errorString())};
}

} // namespace

void SetBrowserLibraryFile(std::string path) {
    // Replacing the whole object also forgets the old maker, which forces a fresh load.
    TheLibrary() = Library{std::move(path), nullptr};
}

Result<frmBrowser*> NewBrowserWindow() {
    Result<WindowMaker> maker = Maker();
    if (!maker) return maker.failure();
    return (*maker)();
}

} // namespace pelmora
