#include "tools/morvath-t60r/value_forms.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "monitor/device_bus.h"
#include "option/logic/cpi_values.h"
#include "platform/text.h"

namespace mt::cli {

namespace {

enum class Form { plain, rate, color, cpi };

bool starts_with_ignore_case(const std::string& name, const char* prefix) {
  const std::string p = prefix;
  return name.size() >= p.size() && platform::equals_ignore_case(name.substr(0, p.size()), p);
}

Form form_of(const std::string& name, bool raw) {
  if (raw) return Form::plain;
  if (platform::equals_ignore_case(name, "PollingRate")) return Form::rate;
  if (platform::equals_ignore_case(name, "LightColor")) return Form::color;
  if (starts_with_ignore_case(name, "CpiLevel_X") || starts_with_ignore_case(name, "CpiLevel_Y")) return Form::cpi;
  return Form::plain;
}

// The signature of a name's value; an element's is its array's element type
// ("record" for one button record).
std::string signature_of(const std::string& name, std::string& spelled) {
  static const std::vector<NamedValue> shapes = [] {
    ProfileRecord blank{};
    return profile_values(blank);
  }();
  for (const NamedValue& nv : shapes)
    if (platform::equals_ignore_case(nv.name, name)) {
      spelled = nv.name;
      return nv.value.signature;
    }
  for (const NamedValue& nv : shapes) {
    if (nv.value.signature.size() < 2 || nv.value.signature[0] != 'a') continue;
    const std::size_t count = nv.value.signature == "aay" ? nv.value.blobs.size() : nv.value.numbers.size();
    for (std::size_t i = 0; i < count; ++i) {
      const std::string element = nv.name + std::to_string(i);
      if (platform::equals_ignore_case(element, name)) {
        spelled = element;
        // One button record is bytes too, but one record, not a list of bytes.
        return nv.value.signature == "aay" ? "record" : nv.value.signature.substr(1);
      }
    }
  }
  return {};
}

bool parse_integer(const std::string& text, long long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  out = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
  return errno == 0 && end && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(by, from);
    parts.push_back(platform::utf16_to_utf8(
        platform::trim(platform::utf8_to_utf16(text.substr(from, at == std::string::npos ? at : at - from)),
                       platform::WHITE_SPACE)));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// One number in the name's form, as the files store it.
bool parse_number(const std::string& name, Form form, const std::string& text, long long& out, std::string& error) {
  switch (form) {
    case Form::rate: {
      std::string digits = text;
      if (digits.size() > 2 && platform::equals_ignore_case(digits.substr(digits.size() - 2), "hz"))
        digits.erase(digits.size() - 2);
      long long hz = 0;
      if (parse_integer(digits, hz) && report_rate_code(hz) >= 0) {
        out = report_rate_code(hz);
        return true;
      }
      error = name + ": " + text + " is no report rate (125, 250, 500, 1000)";
      return false;
    }
    case Form::color: {
      if (text.size() == 7 && text[0] == '#') {
        char* end = nullptr;
        const long rgb = std::strtol(text.c_str() + 1, &end, 16);
        if (end && *end == '\0' && std::isxdigit(static_cast<unsigned char>(text[1]))) {
          // The files keep the colour with red in the low byte.
          out = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
          return true;
        }
      }
      error = name + ": " + text + " is no colour (#RRGGBB)";
      return false;
    }
    case Form::cpi: {
      long long cpi = 0;
      if (parse_integer(text, cpi))
        for (int index = kCpiIndexMin; index <= kCpiIndexMax; ++index)
          if (cpi_of_index(index) == cpi) {
            out = index;
            return true;
          }
      error = name + ": " + text + " is no CPI level (250 to 2000 in steps of 250, 2500, 3000, 3500, 4000)";
      return false;
    }
    case Form::plain:
      if (parse_integer(text, out)) return true;
      error = name + ": " + (text.empty() ? std::string("no value") : text + " is no number");
      return false;
  }
  return false;
}

bool parse_record(const std::string& name, const std::string& hex, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (hex.size() % 2 != 0) {
    error = name + ": a button record is written as hexadecimal bytes";
    return false;
  }
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = hex.substr(i, 2);
    const long b = std::strtol(pair.c_str(), &end, 16);
    if (!end || *end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0]))) {
      error = name + ": a button record is written as hexadecimal bytes";
      return false;
    }
    out.push_back(static_cast<uint8_t>(b));
  }
  return true;
}

std::string hex_of(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// One stored number in the name's form.
std::string show_number(Form form, long long n, bool json) {
  switch (form) {
    case Form::rate:
      if (report_rate_hz(static_cast<int>(n)) != 0) return std::to_string(report_rate_hz(static_cast<int>(n)));
      break;
    case Form::color:
      if (n >= 0 && n <= 0xFFFFFF) {
        char text[16];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(n & 0xFF),
                      static_cast<unsigned>((n >> 8) & 0xFF), static_cast<unsigned>((n >> 16) & 0xFF));
        return json ? json_string(text) : text;
      }
      break;
    case Form::cpi:
      if (cpi_of_index(static_cast<int>(n)) != 0) return std::to_string(cpi_of_index(static_cast<int>(n)));
      break;
    case Form::plain: break;
  }
  // A value the form has no word for is shown as the file holds it.
  return std::to_string(n);
}

std::string show(const std::string& name, const FieldValue& v, bool raw, bool json) {
  const Form form = form_of(name, raw);
  switch (v.type) {
    case FieldValue::Type::integer: return show_number(form, v.number, json);
    case FieldValue::Type::text: {
      const std::string text = platform::utf16_to_utf8(v.text);
      return json ? json_string(text) : text;
    }
    case FieldValue::Type::integers: {
      if (v.signature == "ay" && v.numbers.size() == sizeof(ButtonRecord)) {
        std::vector<uint8_t> bytes(v.numbers.begin(), v.numbers.end());
        return json ? json_string(hex_of(bytes)) : hex_of(bytes);
      }
      std::string out = json ? "[" : "";
      for (std::size_t i = 0; i < v.numbers.size(); ++i) out += (i ? "," : "") + show_number(form, v.numbers[i], json);
      return json ? out + "]" : out;
    }
    case FieldValue::Type::blobs: {
      std::string out = json ? "[" : "";
      for (std::size_t i = 0; i < v.blobs.size(); ++i)
        out += (i ? "," : "") + (json ? json_string(hex_of(v.blobs[i])) : hex_of(v.blobs[i]));
      return json ? out + "]" : out;
    }
    case FieldValue::Type::other: break;
  }
  return json ? "null" : "";
}

}  // namespace

std::string key_name(const std::string& name) {
  std::string spelled;
  signature_of(name, spelled);
  return spelled;
}

bool pick_value(const std::vector<NamedValue>& values, const std::string& name, FieldValue& out) {
  std::string spelled;
  const std::string signature = signature_of(name, spelled);
  if (signature.empty()) return false;
  for (const NamedValue& nv : values) {
    if (nv.name == spelled) {
      out = nv.value;
      return true;
    }
    if (spelled.size() > nv.name.size() && spelled.compare(0, nv.name.size(), nv.name) == 0 &&
        std::isdigit(static_cast<unsigned char>(spelled[nv.name.size()]))) {
      const std::size_t i = std::stoul(spelled.substr(nv.name.size()));
      if (nv.value.type == FieldValue::Type::integers && i < nv.value.numbers.size()) {
        out = FieldValue::of_integer(nv.value.numbers[i], signature);
        return true;
      }
      if (nv.value.type == FieldValue::Type::blobs && i < nv.value.blobs.size()) {
        out = FieldValue::of_integers({nv.value.blobs[i].begin(), nv.value.blobs[i].end()}, "ay");
        return true;
      }
    }
  }
  return false;
}

ParsedValue parse_value(const std::string& name, const std::string& text, bool raw) {
  ParsedValue r;
  std::string spelled;
  const std::string signature = signature_of(name, spelled);
  if (signature.empty()) {
    r.error = "no such key: " + name;
    return r;
  }
  const Form form = form_of(spelled, raw);
  if (signature == "s") {
    r.value = FieldValue::of_text(platform::utf8_to_utf16(text));
  } else if (signature == "i" || signature == "y") {
    long long n = 0;
    if (!parse_number(spelled, form, text, n, r.error)) return r;
    r.value = FieldValue::of_integer(n, signature);
  } else if (signature == "ai" || signature == "ay") {
    std::vector<long long> numbers;
    for (const std::string& part : split(text, ',')) {
      long long n = 0;
      if (!parse_number(spelled, form, part, n, r.error)) return r;
      numbers.push_back(n);
    }
    r.value = FieldValue::of_integers(std::move(numbers), signature);
  } else if (signature == "aay") {
    std::vector<std::vector<uint8_t>> records;
    for (const std::string& part : split(text, ',')) {
      std::vector<uint8_t> bytes;
      if (!parse_record(spelled, part, bytes, r.error)) return r;
      records.push_back(std::move(bytes));
    }
    r.value = FieldValue::of_blobs(std::move(records));
  } else {  // "record": one button record (MacroKeyInfo3)
    std::vector<uint8_t> bytes;
    if (!parse_record(spelled, text, bytes, r.error)) return r;
    r.value = FieldValue::of_integers({bytes.begin(), bytes.end()}, "ay");
  }
  r.ok = true;
  return r;
}

std::string format_value(const std::string& name, const FieldValue& value, bool raw) {
  return show(name, value, raw, false);
}

std::string json_value(const std::string& name, const FieldValue& value, bool raw) {
  return show(name, value, raw, true);
}

}  // namespace mt::cli
