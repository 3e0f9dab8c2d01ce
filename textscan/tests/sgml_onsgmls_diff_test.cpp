// The element structure the reader builds for real HTML 4.01 pages, against the W3C DTDs,
// compared with what OpenSP's onsgmls reports for the same pages: the element opens and
// closes in order. Runs when onsgmls and the W3C DTDs are installed (the project's
// install script brings both).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "textscan/sgml_reader.h"
#include "textscan/tests/sgml_test_support.h"

namespace textscan {
namespace {

namespace fs = std::filesystem;

const fs::path kW3cDtds = "/usr/share/xml/w3c-sgml-lib/schema/dtd";

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "(NAME" and ")NAME" for every element of the tree, implied ones included.
void Structure(const InstanceBuilder& builder, std::vector<std::string>& out) {
    std::vector<std::string> open;  // the names of the open elements, "" for none
    InstanceTree::Cursor cursor(builder.tree());
    InstanceTree::Step step;
    while (cursor.Next(step)) {
        if (step.type == InstanceTree::Step::kOpen) {
            const char* name = step.hasToken ? builder.NameOf(step.token) : nullptr;
            open.push_back(name ? Upper(name) : "");
            if (!open.back().empty()) out.push_back("(" + open.back());
        } else if (step.type == InstanceTree::Step::kClose) {
            if (!open.back().empty()) out.push_back(")" + open.back());
            open.pop_back();
        }
    }
}

// Runs onsgmls over the page with the W3C catalogue; its ESIS output goes to a file.
bool RunOnsgmls(const fs::path& page, const fs::path& esis) {
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int out = ::open(esis.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = ::open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0) ::_exit(127);
        ::dup2(out, 1);
        ::dup2(null, 2);
        std::string catalog = (kW3cDtds / "sgml.soc").string();
        ::execlp("onsgmls", "onsgmls", "-c", catalog.c_str(), page.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    // onsgmls answers 1 for a page with errors; its output is still the structure it read.
    return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

std::vector<std::string> OnsgmlsStructure(const fs::path& esis) {
    std::vector<std::string> out;
    std::ifstream in(esis);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && (line[0] == '(' || line[0] == ')')) out.push_back(Upper(line));
    }
    return out;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string all;
    for (const auto& item : items) all += item + " ";
    return all;
}

bool HaveOnsgmls() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        if (fs::exists(fs::path(dir) / "onsgmls")) return fs::exists(kW3cDtds / "sgml.soc");
    }
    return false;
}

class OnsgmlsDifferentialTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OnsgmlsDifferentialTest, SameElementStructure) {
    if (!HaveOnsgmls()) GTEST_SKIP() << "onsgmls or the W3C DTDs are not installed";
    fs::path page = tq_testing::SourceDir() / "textscan/tests/data/html" / GetParam();
    std::ifstream in(page, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty()) << page;
    std::string flavour = text.find("Transitional") != std::string::npos ? "loose.dtd" : "strict.dtd";
    fs::path dtd = kW3cDtds / "REC-html401-19991224" / flavour;

    tq_testing::TempDir dir;
    testing::CaptureSink sink;
    SgmlReader reader(&sink);
    std::string mainPath = page.string();
    std::string dtdPath = dtd.string();
    std::string errors = (dir.path() / "errors.txt").string();
    SgmlSource source;
    source.mainPath = mainPath.c_str();
    source.declPaths[0] = dtdPath.c_str();
    source.errorPath = errors.c_str();
    ASSERT_EQ(reader.Run(source, nullptr), 0);
    std::vector<std::string> ours;
    Structure(reader.instance(), ours);

    fs::path esis = dir.path() / "esis.txt";
    ASSERT_TRUE(RunOnsgmls(page, esis));
    std::vector<std::string> theirs = OnsgmlsStructure(esis);
    ASSERT_FALSE(theirs.empty());
    std::ifstream log(errors, std::ios::binary);
    std::string messages((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(Joined(ours), Joined(theirs)) << messages;
}

INSTANTIATE_TEST_SUITE_P(Pages, OnsgmlsDifferentialTest,
                         ::testing::Values("omitted_tags.html", "tables.html", "forms_and_lists.html",
                                           "transitional.html"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace textscan
