#include "editor/ui/KeyCaps.h"

#include <QGuiApplication>

#if NT_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace nt {

namespace {

#if NT_HAVE_X11
// The character of a key symbol: Latin-1 symbols are their own code, others name a
// Unicode character above 0x1000000; dead keys and functions have none here.
QString symbolText(KeySym sym) {
  if ((sym >= 0x21 && sym <= 0x7e) || (sym >= 0xa1 && sym <= 0xff)) return QString(QChar(static_cast<char16_t>(sym)));
  if (sym >= 0x1000100 && sym <= 0x110ffff) {
    const char32_t c = static_cast<char32_t>(sym - 0x1000000);
    return QString::fromUcs4(&c, 1);
  }
  return {};
}

// The characters of the keys' places at the keyboard's current group (layout). The
// keymap is asked of the server each time: the layout may have been changed since
// (setxkbmap, the desktop's layout switch), and this connection's copy does not learn it.
QStringList layoutCaps() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  QStringList caps;
  if (display == nullptr) return caps;
  XkbDescPtr keymap = XkbGetMap(display, XkbKeySymsMask | XkbKeyTypesMask, XkbUseCoreKbd);
  if (keymap == nullptr) return caps;
  XkbStateRec state{};
  const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  for (const EditorKeys::RowKey& k : EditorKeys::pianoKeys()) {
    const auto code = static_cast<KeyCode>(k.scanCode);
    KeySym sym = NoSymbol;
    if (code >= keymap->min_key_code && code <= keymap->max_key_code && XkbKeyNumGroups(keymap, code) > 0)
      sym = XkbKeySymEntry(keymap, code, 0, group < XkbKeyNumGroups(keymap, code) ? group : 0);
    caps << symbolText(sym).toUpper();
  }
  XkbFreeKeyboard(keymap, 0, True);
  return caps;
}
#endif

}  // namespace

QStringList pianoKeyCaps() {
  QStringList caps;
#if NT_HAVE_X11
  caps = layoutCaps();
#endif
  const auto keys = EditorKeys::pianoKeys();
  caps.resize(static_cast<qsizetype>(keys.size()));
  for (size_t i = 0; i < keys.size(); ++i)
    if (caps[static_cast<qsizetype>(i)].isEmpty()) caps[static_cast<qsizetype>(i)] = QString(QChar(keys[i].usKey));
  return caps;
}

}  // namespace nt
