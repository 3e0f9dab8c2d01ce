// The semantic features offered by the feature list dialog: three trees (物・事, 時,
// 場所) of display texts, in the order the dialog inserts them.
#pragma once

#include <string>
#include <vector>

namespace tq {

struct FeatureHierarchyItem {
    std::string text;   // Shift-JIS, as the dialog shows it
    std::string label;  // the feature tree's label at the same place ("四足獣" is "獣")
    int parent = -1;   // index of the parent item, -1 for a top-level one
    bool hasChildren = false;
};

// All siblings of a level in order, then the children of each of them in turn, depth
// first; the 組織 under 場所 repeats the children of the first 組織.
const std::vector<FeatureHierarchyItem>& FeatureHierarchyItems();

}  // namespace tq
