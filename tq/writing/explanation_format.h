// Laying out an explanation text for the explanation dialog: lines cut at a wrap
// width (Japanese text only where a line may break), tables with their tab stops.
#pragma once

#include <string>
#include <vector>

namespace tq {

struct ExplanationLine {
    std::string text;
    int columns = 0;            // table columns; 0 outside a table
    std::vector<int> tabStops;  // at most six
};

inline constexpr int kExplanationWidthJapanese = 72;
inline constexpr int kExplanationWidth = 82;

// Whether a line may break between the two Shift-JIS characters (a single byte
// counts as 0x00 followed by the byte).
bool BreakAllowed(unsigned before, unsigned after);
// Returns the number of lines; the lines stay in *lines until FreeExplanationLines.
int FormatExplanation(const std::string& text, int width, bool japanese,
                      std::vector<ExplanationLine>* lines);
void FreeExplanationLines(std::vector<ExplanationLine>* lines);

}  // namespace tq
