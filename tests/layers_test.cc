// The library's folders are layers: a file includes only its own folder's
// headers and those of the layers below, and no header includes itself
// back through others.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// From the bottom up; the command and the tree tool sit above the run.
const std::vector<std::string> layers = {"core", "platform", "tokens", "output",
                                         "layout", "run", "cli", "tree"};

int rank_of(const std::string& folder) {
  for (size_t i = 0; i < layers.size(); i++)
    if (layers[i] == folder) return static_cast<int>(i);
  return -1;
}

// The quoted includes of a file, as "folder/name".
std::vector<std::string> includes_of(const std::string& path) {
  std::vector<std::string> found;
  std::ifstream in(path);
  std::string line;
  const std::string mark = "#include \"";
  while (std::getline(in, line))
    if (line.compare(0, mark.size(), mark) == 0)
      found.push_back(line.substr(mark.size(), line.find('"', mark.size()) - mark.size()));
  return found;
}

// Every source file of the layers, as "folder/name".
std::vector<std::string> sources() {
  std::vector<std::string> files;
  for (const std::string& folder : layers) {
    DIR* dir = opendir((std::string(PLIM_SOURCE_DIR) + "/src/" + folder).c_str());
    if (!dir) continue;
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.size() > 3 && (name.substr(name.size() - 2) == ".h" || name.substr(name.size() - 3) == ".cc"))
        files.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  return files;
}

TEST(Layers, NoIncludeRunsUpward) {
  std::vector<std::string> files = sources();
  ASSERT_GT(files.size(), 20u);
  for (const std::string& file : files) {
    int own = rank_of(file.substr(0, file.find('/')));
    for (const std::string& inc : includes_of(std::string(PLIM_SOURCE_DIR) + "/src/" + file)) {
      if (inc.find('/') == std::string::npos) continue;
      std::string folder = inc.substr(0, inc.find('/'));
      if (folder == "plim") continue;  // the public header, for every layer
      EXPECT_GE(rank_of(folder), 0) << file << " includes " << inc << " of no layer";
      EXPECT_LE(rank_of(folder), own) << file << " includes " << inc << " from a layer above";
    }
  }
}

TEST(Layers, NoHeaderIncludesItselfBack) {
  std::map<std::string, std::vector<std::string>> edges;
  for (const std::string& file : sources())
    if (file.substr(file.size() - 2) == ".h")
      edges[file] = includes_of(std::string(PLIM_SOURCE_DIR) + "/src/" + file);
  std::set<std::string> done, open;
  std::function<void(const std::string&)> visit = [&](const std::string& h) {
    if (done.count(h)) return;
    ASSERT_FALSE(open.count(h)) << h << " includes itself through others";
    open.insert(h);
    for (const std::string& next : edges[h])
      if (edges.count(next)) visit(next);
    open.erase(h);
    done.insert(h);
  };
  for (const auto& entry : edges) visit(entry.first);
}

}  // namespace
