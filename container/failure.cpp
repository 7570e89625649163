// Failure family helpers and the report texts.
#include "failure.h"

#include <cerrno>
#include <cstring>

namespace pagora {

IoFailure IoFailure::fromErrno(int errorCode, std::string_view what) {
  std::string message = std::strerror(errorCode);
  if (!what.empty()) {
    message.append(": ").append(what);
  }
  return IoFailure(errorCode, message);
}

IoFailure IoFailure::beimLesen(int errorCode, std::string_view path) {
  IoFailure f = fromErrno(errorCode, path);
  f.m_eingabeDatei = std::string(path);
  return f;
}

// Scans byte by byte and copies everything except "%s" and "%%"; e.g. "%s of %s%%" with {"3", "7"}
// gives "3 of 7%". A '%' at the very end, or before any other byte, is copied unchanged.
std::string formatText(std::string_view templ, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(templ.size() + 64);
  auto next = args.begin();
  for (std::size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] == '%' && i + 1 < templ.size()) {
      if (templ[i + 1] == 's') {
        if (next != args.end()) {
          out.append(*next++);
        }
        // Skips the 's' even when no arg is left, so an unfilled placeholder leaves nothing
        // behind.
        ++i;
        continue;
      }
      if (templ[i + 1] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
    }
    out.push_back(templ[i]);
  }
  return out;
}

std::string FehlerText(const TextLookup& text, int templateNumber, std::string_view message,
                       std::string_view typeName, int location) {
  // The args fill the placeholders in the order version, location, message, type name; a template
  // with fewer placeholders drops the trailing ones.
  const std::string where = std::to_string(location);
  return formatText(text(templateNumber), {kVersionText, where, message, typeName});
}

int ausgabeFehlerCode(int errnoValue) {
  switch (errnoValue) {
    case EACCES:
    case EPERM:
      return 5;
    case EROFS:
      return 19;
    case ETXTBSY:
    case EBUSY:
      return 32;
    case ENOSPC:
    case EDQUOT:
      return 101;
    default:
      return 0;
  }
}

std::string AusgabeFehlerText(const TextLookup& text, int errnoValue, std::string_view message) {
  std::string second;
  // The errno value is first reduced to a code and the code picks the text; e.g. ENOSPC gives 101,
  // which gives text 58.
  switch (ausgabeFehlerCode(errnoValue)) {
    case 5: second = text(50); break;
    case 19: second = text(57); break;
    case 32: second = text(54); break;
    case 101: second = text(58); break;
    default: second = std::string(message); break;
  }
  return text(52) + "\n\n" + second;
}

}  // namespace pagora
