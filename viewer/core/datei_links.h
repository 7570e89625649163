// File links in served pages, turned into links of the container's scheme.
#pragma once

#include <QByteArray>

namespace pagora {

// `seite` with every HREF of an A or AREA element that is a file URL ("file:///x", "file:/x",
// "file://localhost/x") written as the same path under pgx://container, query and fragment kept.
// The page view refuses to follow file URLs from a container page into a frame; under the
// container's scheme the link rules decide about the disk file as for any relative link.
// A page without such a link comes back unchanged (and is not copied).
QByteArray dateiLinksUmschreiben(const QByteArray& seite);

}  // namespace pagora
