/*
 * Builds the flat item list of the feature dialog from three nested text lists. ParseList turns
 * each text into nodes, and Insert lays the nodes out level by level, pairing them by position
 * with the rows of the feature tree to find each item's label. Parents are given as indexes into
 * the finished list, so its order must not be changed afterwards.
 */
#include "tq/dictionary_ui/feature_hierarchy.h"

#include "platform/codepage.h"
#include "tq/dictionary_ui/lookup_labels.h"

namespace tq {
namespace {

// The trees as nested lists: "name (child, child (grandchild, ...), ...)".
constexpr const char* kTrees[] = {
    "物・事 (具体物 (自然物 (生物 (動物 (人間, 四足獣, 鳥, 昆虫, 魚, その他の動物), 植物 (樹木, 草花, "
    "その他の植物), その他の生物), 無生物 (地勢, 物質 (固体, 液体, 気体, その他の物質), その他の無生物), "
    "その他の自然物), 人工物 (自動物 (乗り物 (バス・電車, 乗用車・タクシー, 二輪車・馬, 船・飛行機, 公共の乗物等, "
    "その他の乗り物), その他の自動物), 道具, 非物理的生産物, その他の人工物), 組織 (国家, 会社・企業, "
    "その他の組織), その他の具体物), 抽象事 (動き (物理的動作, 情報伝達 (言語活動, その他の情報伝達), "
    "精神活動 (理性, 感情, 感覚, その他の精神活動), 現象 (一般事象, 自然現象 (生理現象, その他の自然現象), "
    "社会現象, その他の現象), その他の動き), 関係 (存在, その他の関係), 抽象物 (知的生産物, 方法・手段, "
    "制度・習慣, その他の抽象物), 属性 (様態 (色, 形, 動作の様態, その他の様態), 性質, 程度 (頻度, "
    "その他の程度), 数量 (数, 単位 (距離, 重量, 容積, 面積, 貨幣, 年齢, 角度, 比率, その他の単位), "
    "その他の数量), その他の属性), その他の抽象事), その他の物・事)",
    "時 (時点 (時刻, 日にち, 年月, その他の時点), 期間, その他の時間)",
    "場所 (点, 範囲, 方向, 地名, 組織 (国家, 会社・企業, その他の組織), 地勢, その他の場所)",
};

struct Node {
    std::string text;
    std::vector<Node> children;
};

// Reads "a, b (c, d), e" up to a closing parenthesis or the end.
std::vector<Node> ParseList(const std::string& s, size_t& pos) {
    // Stops on the closing parenthesis without consuming it; the caller that opened the list steps
    // over it. "a (b, c), d" gives the nodes "a" and "d", with "b" and "c" below "a".
    std::vector<Node> nodes;
    while (pos < s.size() && s[pos] != ')') {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == ',')) ++pos;
        size_t end = pos;
        while (end < s.size() && s[end] != ',' && s[end] != '(' && s[end] != ')') ++end;
        Node node;
        node.text = s.substr(pos, end - pos);
        while (!node.text.empty() && node.text.back() == ' ') node.text.pop_back();
        pos = end;
        if (pos < s.size() && s[pos] == '(') {
            ++pos;
            node.children = ParseList(s, pos);
            if (pos < s.size() && s[pos] == ')') ++pos;
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// The rows of the feature tree below a row (-1: the top level), in order.
std::vector<int> TreeChildren(int row) {
    std::vector<int> children;
    const auto rows = FeatureTreeRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].parent == row) children.push_back(static_cast<int>(i));
    return children;
}

// `treeRow`: the feature tree's row standing where `level` stands, -2 where the trees
// part ways (the dialog's own text is the label then).
void Insert(const std::vector<Node>& level, int parent, int treeRow, std::vector<FeatureHierarchyItem>& out) {
    // All siblings are added before any of their children, so sibling i ends up at `first` + i.
    // The three roots take 0 to 2, the three children of the first root take 3 to 5 with parent 0,
    // and the children of item 3 start at 6.
    const int first = static_cast<int>(out.size());
    const std::vector<int> rows = treeRow == -2 ? std::vector<int>{} : TreeChildren(treeRow);
    // Only the number of siblings is compared, so a level with equal counts is paired purely by
    // position. Once the counts differ, -2 is passed down and the whole branch below uses its own
    // texts as labels.
    const bool same = rows.size() == level.size();
    for (size_t i = 0; i < level.size(); ++i) {
        const std::string text = platform::Utf8ToSjis(level[i].text);
        const std::string label = same ? FeatureTreeRows()[static_cast<size_t>(rows[i])].label : text;
        out.push_back({text, label, parent, !level[i].children.empty()});
    }
    for (size_t i = 0; i < level.size(); ++i)
        if (!level[i].children.empty())
            Insert(level[i].children, first + static_cast<int>(i), same ? rows[i] : -2, out);
}

}  // namespace

const std::vector<FeatureHierarchyItem>& FeatureHierarchyItems() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<FeatureHierarchyItem> items = [] {
        std::vector<Node> roots;
        for (const char* tree : kTrees) {
            size_t pos = 0;
            for (Node& n : ParseList(tree, pos)) roots.push_back(std::move(n));
        }
        std::vector<FeatureHierarchyItem> out;
        Insert(roots, -1, -1, out);
        return out;
    }();
    return items;
}

}  // namespace tq
