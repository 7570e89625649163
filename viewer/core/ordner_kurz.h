// How a file's folder is shown in a menu entry: short enough for the entry, both ends kept.
#pragma once

#include <QString>

namespace pagora {

// `ordner` (an absolute folder path) for a menu entry: the home folder written as "~", and when
// still longer than `hoechstensZeichen`, shortened in the middle with "…", keeping the start
// and the end, where the folder's own name is (whole where it fits in half the room).
// `hoechstensZeichen` below 5 counts as 5.
QString ordnerKurz(const QString& ordner, const QString& heimOrdner, int hoechstensZeichen = 48);

// The menu entry of a recent file `pfad`: its name, and in the entry's second column its folder
// shortened by ordnerKurz. "&" is doubled so that no file name takes a menu's Alt letter.
QString letzteDateiEintrag(const QString& pfad, const QString& heimOrdner);

}  // namespace pagora
