// The system's error texts in the editor's language, so that a German message never carries an
// English system text whatever the process's locale is.
#pragma once

#include <string>
#include <string_view>

namespace pagora {

// The text of errno value `err` in `sprachIndex` (0 English, otherwise German): the editor's own
// words for the common values (files, folders, permissions, space), the C library's English
// text for the rest.
std::string systemFehlerText(int err, int sprachIndex);

// `meldung` as a failure built it from errno `err` ("Permission denied: /x/out.pgx"), with its
// leading system text in `sprachIndex`. A message that does not start with the system's text
// of `err` (in the C library's current or English wording) is returned as it is.
std::string meldungInSprache(std::string_view meldung, int err, int sprachIndex);

}  // namespace pagora
