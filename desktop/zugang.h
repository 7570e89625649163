// Accessibility that both programs' windows share: pages exposed to screen readers, password
// fields that never expose their characters, announcements, and parts hidden from the tree.
#pragma once

class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace pagora {

// Lets the web engine expose its pages to assistive technology, which on Linux it does only when
// asked by the environment. The engine builds a page's tree only once assistive technology is
// active, so nothing is spent when none is. Call before the first web view is made; a value the
// user set stays.
void seitenZugaenglichMachen();

// Installs the windows' accessibility rules once (later calls do nothing); needs the application
// object. From then on:
// - a QLineEdit whose echo mode is not Normal is a password text: it tells assistive technology
//   its name and state but offers no text, so neither a query nor an insert event carries a
//   typed character;
// - a label marked with ansageMarkieren is a notification, announced when it shows;
// - a widget marked with fuerZugangVerbergen is invisible to assistive technology (a shadow that
//   repeats a text beside it, say);
// - a plain widget that its flags make a dialog window is a dialog.
void zugangEinrichten();

// Makes `feld` a password field (echo mode Password) that assistive technology sees as
// zugangEinrichten says. Its accessible object may exist already (made by an event of the field
// before its echo mode was set); it is made again.
void passwortFeldEinrichten(QLineEdit* feld);

// Marks `label` as a notification (see zugangEinrichten).
void ansageMarkieren(QLabel* label);

// Sets `text` on a notification label, shows it and has assistive technology announce it, also
// when the label showed another text before.
void ansagen(QLabel* label, const QString& text);

// Draws the focus of `fenster`'s controls as keyboard focus from the start (styles draw it only
// after a Tab), now and again once the window has come up (showing a window resets it).
void tastaturFokusZeigen(QWidget* fenster);

// Hides `widget` from assistive technology; it still shows on the screen.
void fuerZugangVerbergen(QWidget* widget);

}  // namespace pagora
