// The fixed parts of the HTML report: the page's head with its style, the
// square shapes, the legend and the script that draws the pictures.
#pragma once

#include <string>

// "<!DOCTYPE html>" up to the opening of the body, and the shapes the
// pictures and the legend use. title is HTML text already.
void AppendPageStart(std::string& out, const std::string& title);
// The legend of the squares; near: with the frame of a differing square.
void AppendLegend(std::string& out, bool near);
// The script, then the end of the page.
void AppendPageEnd(std::string& out);
