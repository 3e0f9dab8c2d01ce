#include "tq/workspace/settings/toolbar_buttons.h"

namespace tq {

const std::array<ToolbarButton, kToolbarButtonCount>& ToolbarButtons() {
    static const std::array<ToolbarButton, kToolbarButtonCount> kButtons = {{
        {1, 57600, "新規", 218, 219, true},
        {2, 57601, "開く", 214, 215, true},
        {3, 57603, "保存", 220, 221, true},
        {4, 57635, "切り取り", 184, 185, true},
        {5, 57634, "コピー", 179, 180, true},
        {6, 57637, "貼り付け", 192, 237, true},
        {7, 32872, "ﾓｰﾄﾞ変更", 223, 232, false},
        {8, 57607, "印刷", 193, 238, true},
        {9, 32773, "翻訳", 198, 199, true},
        {10, 32774, "中止", 200, 201, true},
        {11, 32985, "主語補", 239, 241, false},
        {12, 32910, "受け身", 240, 224, false},
        {13, 32983, "主語略", 203, 202, false},
        {14, 32882, "対訳DB", 196, 197, false},
        {15, 32779, "フレーズ", 211, 173, true},
        {16, 32808, "解除", 204, 205, true},
        {17, 32799, "辞書", 186, 187, true},
        {18, 32800, "登録", 188, 189, true},
        {19, 32930, "ｼｰｿﾗｽ", 226, 225, false},
        {20, 32873, "パレット", 235, 236, false},
        {21, 32867, "ｽｸﾘﾌﾟﾄ", 216, 217, false},
        {22, 32968, "連翻", 209, 210, false},
        {23, 32932, "チェック", 177, 178, true},
        {24, 33009, "設定", 194, 195, true},
        {25, 33025, "ﾒｰﾙ送信", 297, 300, true},
        {26, 57664, "ﾊﾞｰｼﾞｮﾝ", 208, 170, true},
        {27, 33004, "英日", 257, 254, true},
        {28, 33005, "日英", 256, 259, true},
        {29, 33006, "日英日", 255, 258, true},
    }};
    return kButtons;
}

ToolbarStyle StyleOf(int style) {
    switch (style) {
        case 0:
            return {false, false, 16, 23, 22};
        case 1:
            return {true, false, 24, 31, 30};
        case 2:
            return {false, true, 16, 23, 38};
        default:
            return {true, true, 24, 31, 46};
    }
}

int StyleValue(bool largeIcons, bool labels) {
    if (largeIcons && labels) return 3;
    if (labels) return 2;
    if (largeIcons) return 1;
    return 0;
}

std::vector<ToolbarRecord> BuildToolbarRecords(
    int style, const std::array<int, kToolbarSequenceCount>& layout) {
    const ToolbarStyle s = StyleOf(style);
    std::vector<ToolbarRecord> records;
    int images = 0;
    for (int i = 0; i < kToolbarSequenceCount && layout[static_cast<size_t>(i)] != -1; ++i) {
        const int entry = layout[static_cast<size_t>(i)];
        if (entry == 0) {
            ToolbarRecord separator;
            separator.separator = true;
            records.push_back(separator);
            continue;
        }
        if (entry < 1 || entry > kToolbarButtonCount) continue;
        const ToolbarButton& button = ToolbarButtons()[static_cast<size_t>(entry - 1)];
        if (!button.offered) continue;
        ToolbarRecord record;
        record.button = entry;
        record.command = button.command;
        record.imageIndex = images++;
        record.hasLabel = s.labels;
        records.push_back(record);
    }
    return records;
}

}  // namespace tq
