#include "collection/slc_reader.h"

#include <expat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "collection/build_level.h"
#include "collection/level_drawing.h"

namespace {

// Bytes handed to the parser at a time, unless it holds more of a token it
// has not finished; at most kMaxChunk.
constexpr uint32_t kChunk = 64 * 1024;
constexpr uint32_t kMaxChunk = 1u << 30;

// The element whose text is being gathered.
enum class Text { kNone, kTitle, kRow };

// State of one SLC file's parse.
struct SlcPass {
  Collection& collection;
  XML_Parser parser;
  int32_t depth = 0;  // elements open, the root is depth 1
  Text gathering = Text::kNone;
  std::string text;
  int32_t levelDepth = 0;  // depth of the open Level element, 0: none
  // The rows of the open Level: row i is text[rowStart[i], rowStart[i + 1])
  // (the last one ends at rowsEnd); text gathers them one after the other.
  std::vector<size_t> rowStart;
  size_t rowsEnd = 0;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  CountedString levelTitle;
  CountedString levelAuthor;
  int32_t levelCount = 0;

  CellBudget cells;  // what the file's levels may still take
  SlcPass(Collection& c, XML_Parser p) : collection(c), parser(p) {}
};

int32_t CurrentLine(const SlcPass& pass) {
  XML_Size line = XML_GetCurrentLineNumber(pass.parser);
  return line > INT32_MAX ? INT32_MAX : static_cast<int32_t>(line);
}

// The value of attribute name among attrs (name, value pairs), or null.
const XML_Char* Attribute(const XML_Char** attrs, const char* name) {
  for (; attrs[0] != nullptr; attrs += 2) {
    if (std::strcmp(attrs[0], name) == 0) return attrs[1];
  }
  return nullptr;
}

void AssignText(CountedString& field, const char* value) {
  field.Release();
  if (value) field.Assign(value);
}

void StartLevel(SlcPass& pass, const XML_Char** attrs) {
  pass.levelDepth = pass.depth;
  pass.rowStart.clear();
  pass.text.clear();
  pass.rowsEnd = 0;
  pass.firstLine = pass.lastLine = 0;
  AssignText(pass.levelTitle, Attribute(attrs, "Id"));
  const char* copyright = Attribute(attrs, "Copyright");
  if (copyright) {
    AssignText(pass.levelAuthor, copyright);
  } else {
    pass.levelAuthor.Share(pass.collection.author);
  }
}

// Builds the level of the closed Level element from its rows, if any.
void EndLevel(SlcPass& pass) {
  pass.levelDepth = 0;
  const size_t count = pass.rowStart.size();
  std::vector<RowText> views(count);
  for (size_t i = 0; i < count; ++i) {
    size_t end = i + 1 < count ? pass.rowStart[i + 1] : pass.rowsEnd;
    views[i] = {pass.text.data() + pass.rowStart[i], static_cast<uint32_t>(end - pass.rowStart[i])};
  }
  Level* level = BuildLevelFromRows(views.data(), views.size(), pass.levelCount + 1,
                                    pass.collection.pool, pass.cells.left);
  if (!level || !pass.collection.Add(level)) return;
  ++pass.levelCount;
  pass.cells.Spend(*level);
  level->source = LevelSource::kSlc;
  if (level->cells) KeepDrawing(*level);
  level->firstLine = pass.firstLine;
  level->lastLine = pass.lastLine;
  level->mouse = pass.collection.mouse;
  level->title.Share(pass.levelTitle);
  level->author.Share(pass.levelAuthor);
}

void StartRow(SlcPass& pass) {
  pass.gathering = Text::kRow;
  pass.text.resize(pass.rowsEnd);  // drops text between the rows
  pass.rowStart.push_back(pass.rowsEnd);
  pass.lastLine = CurrentLine(pass);
  if (pass.firstLine == 0) pass.firstLine = pass.lastLine;
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  SlcPass& pass = *static_cast<SlcPass*>(data);
  if (++pass.depth == 1) pass.collection.rootElement = name;
  // Rows are the L elements right inside the open Level; anything nested
  // deeper (a Level inside a Level, say) is passed over.
  if (pass.levelDepth != 0) {
    if (pass.depth == pass.levelDepth + 1 && std::strcmp(name, "L") == 0) StartRow(pass);
  } else if (std::strcmp(name, "Level") == 0) {
    StartLevel(pass, attrs);
  } else if (std::strcmp(name, "LevelCollection") == 0) {
    const char* copyright = Attribute(attrs, "Copyright");
    if (copyright) AssignText(pass.collection.author, copyright);
  } else if (pass.depth == 2 && std::strcmp(name, "Title") == 0) {
    pass.gathering = Text::kTitle;
    pass.text.clear();
  }
}

// text without the blanks, tabs, CRs and LFs at both ends.
std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  SlcPass& pass = *static_cast<SlcPass*>(data);
  int32_t depth = pass.depth--;
  if (pass.gathering == Text::kRow && depth == pass.levelDepth + 1) {
    pass.rowsEnd = pass.text.size();
    pass.gathering = Text::kNone;
  } else if (pass.gathering == Text::kTitle && std::strcmp(name, "Title") == 0) {
    std::string title = Trimmed(pass.text);
    pass.collection.title.AssignBytes(static_cast<int32_t>(title.size()), title.data());
    pass.gathering = Text::kNone;
  } else if (depth == pass.levelDepth) {
    EndLevel(pass);
  }
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  SlcPass& pass = *static_cast<SlcPass*>(data);
  if (pass.gathering != Text::kNone) pass.text.append(text, static_cast<size_t>(length));
}

void NoteFault(SlcPass& pass, uint64_t line, const char* reason) {
  pass.collection.xmlFault = reason;
  pass.collection.xmlFaultLine = line;
}

// The parser ran out of memory: the program's answer to that (the new
// handler, when one is installed), else a fault like any other.
void OutOfMemory(SlcPass& pass) {
  if (std::new_handler handler = std::get_new_handler()) handler();
  NoteFault(pass, static_cast<uint64_t>(CurrentLine(pass)), "out of memory");
}

// The size of the next read. The parser scans a token it has not finished
// again with every block it gets; a block as large as what it holds of that
// token at least doubles it, so a token of any size costs time linear in it.
uint32_t NextChunk(XML_Parser parser, int64_t fed) {
  const int64_t at = XML_GetCurrentByteIndex(parser);
  const int64_t held = at >= 0 && at <= fed ? fed - at : 0;
  if (held <= kChunk) return kChunk;
  return held < kMaxChunk ? static_cast<uint32_t>(held) : kMaxChunk;
}

// Feeds the stream to the parser; false (after noting the fault) on malformed XML.
bool Parse(SlcPass& pass, Stream& stream) {
  int64_t fed = 0;
  for (;;) {
    const uint32_t chunk = NextChunk(pass.parser, fed);
    // Read straight into the parser's buffer: no copy.
    void* buffer = XML_GetBuffer(pass.parser, static_cast<int>(chunk));
    if (!buffer) {
      OutOfMemory(pass);
      return false;
    }
    uint32_t n = stream.GetPosition() < stream.GetSize() ? stream.Read(buffer, chunk) : 0;
    fed += n;
    bool last = n == 0;
    if (XML_ParseBuffer(pass.parser, static_cast<int>(n), last) == XML_STATUS_ERROR) {
      if (XML_GetErrorCode(pass.parser) == XML_ERROR_NO_MEMORY) {
        OutOfMemory(pass);
        return false;
      }
      NoteFault(pass, static_cast<uint64_t>(XML_GetCurrentLineNumber(pass.parser)),
                XML_ErrorString(XML_GetErrorCode(pass.parser)));
      return false;
    }
    if (last) return true;
  }
}

}  // namespace

bool StartsLikeSlc(Stream& stream) {
  uint32_t want = 64;
  const uint8_t* p = stream.Peek(want);
  if (!p) return false;
  const char* text = reinterpret_cast<const char*>(p);
  uint32_t at = 0;
  if (want >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) at = 3;
  auto startsWith = [&](const char* s) {
    size_t n = std::strlen(s);
    return want - at >= n && std::memcmp(text + at, s, n) == 0;
  };
  return startsWith("<?xml") || startsWith("<SokobanLevels");
}

bool ReadSlcFrom(Collection& collection, Stream& stream, CellBudget cells) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) {
    if (std::new_handler handler = std::get_new_handler()) handler();
    return false;
  }
  SlcPass pass(collection, parser);
  pass.cells = cells;
  XML_SetUserData(parser, &pass);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  bool ok = Parse(pass, stream);
  XML_ParserFree(parser);
  return ok;
}
