// A small reader of start tags in page bytes, for the few elements the viewer looks at itself.
#pragma once

#include <QByteArray>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pagora {

// Attribute names in lower case (ASCII) with their values as written (quotes removed).
using TagAttribute = std::vector<std::pair<std::string, std::string>>;

// Calls `gefunden` for each start tag named `name` (lower case, compared without regard to
// case) in `seite`, in page order, with its attributes. Comments are skipped; a tag cut off at
// the end still counts. Reads bytes only: names and values the viewer needs are ASCII.
void tagsDurchgehen(const QByteArray& seite, const QByteArray& name,
                    const std::function<void(const TagAttribute&)>& gefunden);

// The value of attribute `name` (lower case), or nullptr when the tag has none.
const std::string* attribut(const TagAttribute& attribute, std::string_view name);

}  // namespace pagora
