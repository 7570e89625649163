// The one reader of start tags in page bytes for the viewer: comments, declarations, end tags
// and the contents of <script> and <style> are passed over, quoted values kept whole.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagora {

// One attribute as written: views into the page (a value without its quotes).
struct TagAttribut {
  std::string_view name;
  std::string_view wert;
  bool hatWert = false;  // an "=" followed; `wert` then stands in the page where it was read
};

// One start tag: its name as written, its attributes, the position of its "<" and of its ">"
// (the page's end for a tag cut off there).
struct StartTag {
  std::string_view name;
  std::vector<TagAttribut> attribute;
  std::size_t anfang = 0;
  std::size_t ende = 0;

  // True when the tag is named `name` (lower case), in any case.
  bool heisst(std::string_view name) const;
  // The first attribute named `name` (lower case) in any case, or nullptr.
  const TagAttribut* attribut(std::string_view name) const;
};

// Goes through the start tags of `seite` in page order. Tags that begin at or after `grenze`
// are not read, nor is anything searched for beyond it (a bounded scan of a page's head).
// A comment, <script> or <style> that does not end before `grenze` ends the scan. A tag cut off
// at the end still counts. Reads bytes only: the names and values the viewer needs are ASCII.
class TagLeser {
 public:
  explicit TagLeser(std::string_view seite, std::size_t grenze = std::string_view::npos);

  // The next start tag into `tag` (its vector is reused); false at the end.
  bool naechster(StartTag& tag);

 private:
  std::size_t tagLesen(std::size_t i, StartTag& tag) const;
  bool rohtextUeberspringen();

  std::string_view m_seite;
  std::size_t m_grenze;
  std::size_t m_pos = 0;
  std::string_view m_rohtextEnde;  // "script" or "style" while inside one
};

// Attribute names in lower case (ASCII) with their values as written (quotes removed).
using TagAttribute = std::vector<std::pair<std::string, std::string>>;

// Calls `gefunden` for each start tag named `name` (lower case, compared without regard to
// case) in `seite`, in page order, with its attributes.
void tagsDurchgehen(const QByteArray& seite, const QByteArray& name,
                    const std::function<void(const TagAttribute&)>& gefunden);

// The value of attribute `name` (lower case), or nullptr when the tag has none.
const std::string* attribut(const TagAttribute& attribute, std::string_view name);

}  // namespace pagora
