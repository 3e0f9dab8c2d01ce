# Sentence segmentation: the flex scanners (English, Japanese, line markers), the
# abbreviation lists shipped as data, and the segmentation benchmark.
# Included by textscan/CMakeLists.txt after the textscan library is defined.
