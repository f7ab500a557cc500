/*
 * Turns an address text into a URL for the embedded web view and reports back where the view is. A
 * text goes either straight through as a URL or through path resolution to a local file URL.
 * Listeners get a bare signal and ask for the address themselves.
 */
#include "BrowserControl.h"

#include <QFile>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include "platform/FileSystem.h"
#include "platform/qt/QtPlatform.h"

namespace pelmora::qt {

namespace {

bool HasWebScheme(const QUrl& url) {
    // "C:\a.htm" reads as a URL with the one-letter scheme "c", so the length test sends it to the
    // file branch, as it does a text without a scheme.
    return url.isValid() && url.scheme().size() >= 2;
}

QUrl AddressToUrl(std::string_view address) {
    const QUrl web(ToQString(address));
    if (HasWebScheme(web)) return web;
    // File names are the system's bytes, not Windows-1252 text.
    const std::string path = fs::ResolvePath(address);
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))));
}

} // namespace

BrowserControl::BrowserControl(QWidget* parent) : QWidget(parent), view_(new QWebEngineView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    connect(view_, &QWebEngineView::urlChanged, this, &BrowserControl::StatusTextChanged);
    connect(view_, &QWebEngineView::loadProgress, this, &BrowserControl::StatusTextChanged);
}

void BrowserControl::Navigate(std::string_view address) {
    view_->setUrl(AddressToUrl(address));
}

void BrowserControl::GoBack() {
    if (view_->history()->canGoBack()) view_->back();
}

std::string BrowserControl::LocationAddress() const {
    return FromQString(view_->url().toString());
}

} // namespace pelmora::qt
