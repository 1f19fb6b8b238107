#include "platform/host/sdl/error_box_text.h"

#include <vector>

namespace host {

namespace {

// Characters, not bytes: a UTF-8 sequence counts once, by its lead byte.
int Characters(const std::string& text) {
  int count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

// The byte at which the first `characters` characters of `text` end.
size_t BytesOf(const std::string& text, int characters) {
  size_t at = 0;
  for (int seen = 0; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == characters) break;
  return at;
}

// The pieces a line may end after: each runs up to and with a space or a '/'.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : text) {
    piece += c;
    if (c == ' ' || c == '/') pieces.push_back(std::move(piece)), piece.clear();
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

std::string Trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string Wrapped(const std::string& paragraph, int columns) {
  std::vector<std::string> lines{""};
  for (std::string piece : Pieces(paragraph)) {
    if (Characters(Trimmed(lines.back() + piece)) > columns && !lines.back().empty())
      lines.emplace_back();
    // A piece longer than a line (a folder's long name) is cut where the line ends.
    while (Characters(Trimmed(piece)) > columns) {
      const size_t cut = BytesOf(piece, columns);
      lines.back() = piece.substr(0, cut);
      lines.emplace_back();
      piece.erase(0, cut);
    }
    lines.back() += piece;
  }
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += Trimmed(line);
  }
  return text;
}

}  // namespace

std::string ErrorBoxText(const std::string& report, int columns) {
  std::string head = report;
  std::vector<std::string> parts;
  const size_t open = report.find(" (");
  if (open != std::string::npos && report.back() == ')') {
    head = report.substr(0, open);
    const std::string reason = report.substr(open + 2, report.size() - open - 3);
    for (size_t from = 0;;) {
      const size_t next = reason.find("; ", from);
      parts.push_back(reason.substr(from, next - from));
      if (next == std::string::npos) break;
      from = next + 2;
    }
  }
  std::string text = Wrapped(head, columns);
  for (const std::string& part : parts) text += "\n\n" + Wrapped(part, columns);
  return text;
}

}  // namespace host
