// What a rich text holds, read back from its line records, so tests compare a text with what it should show.
#pragma once

#include <string>
#include <vector>

namespace TQEngine {
class TQText;
}

// One entry per item, in the order the line records list them:
//   text "<bytes>" r,g,b                       a run; empty runs are left out
//   break                                      a run that starts with a line feed or carriage return (its
//                                              colour follows when not white; the rest of it as a text entry)
//   button "<title>" r,g,b tag T data D        a text button
//   imagebutton <picture> tag T data D         an image button
//   image <picture>                            an image
// Colours show their alpha when it is not 255. Buttons and images add " scale S" for a scale other than 1, and
// buttons " underline" while it shows. Pictures are named by their path below the resolver's root that holds them.
std::vector<std::string> richTextContents(const TQEngine::TQText* text);

// The entries joined by " | ", for a compact expectation in a table of cases.
std::string richTextSummary(const TQEngine::TQText* text);
