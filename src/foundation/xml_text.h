// Text made safe for an XML 1.0 document in UTF-8: markup characters
// escaped, bytes that are no UTF-8 taken as ISO-8859-1 (as older level files
// are written), characters XML cannot hold replaced by '?'.
#pragma once

#include <string>

// Appends text as character data (& < > escaped).
void AppendXmlText(std::string& out, const std::string& text);
// Appends text as the value of an attribute in double quotes: also " and
// tab, line feed and carriage return, which a parser would turn into blanks.
void AppendXmlAttribute(std::string& out, const std::string& text);
// Appends text as the inside of a one-line comment: nothing is escaped
// there, so a "--" gets a blank between its dashes and a closing '-' one
// after it; tabs and line ends become blanks.
void AppendXmlComment(std::string& out, const std::string& text);
// The text as XML may hold it: valid UTF-8 kept, other bytes as ISO-8859-1,
// control characters other than tab, line feed and carriage return, and
// U+FFFE and U+FFFF, as '?'.
std::string XmlCharacters(const std::string& text);
