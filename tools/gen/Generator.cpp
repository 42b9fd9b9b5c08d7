#include "tools/gen/Generator.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/gen/FillPicture.h"
#include "tools/gen/Items.h"
#include "tools/gen/LineLevel.h"
#include "tools/gen/Sounds.h"
#include "tools/gen/Text.h"

namespace content_tools {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Descriptions(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (e.is_regular_file() && e.path().extension() == ".json" && name != "order.json") files.push_back(e.path().string());
  }
  if (ec) throw DescError(dir + ": cannot be listed: " + ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<int> IdList(const Desc& d) {
  std::vector<int> v;
  for (std::size_t i = 0; i < d.Size(); ++i) v.push_back(d.At(i).Int());
  return v;
}

fw::JsonValue IntArray(const std::vector<int>& v) {
  fw::JsonValue::Array a;
  for (int i : v) a.emplace_back(i);
  return a;
}

// Every id exactly once.
void CheckComplete(const Desc& d, const std::vector<int>& order, const std::set<int>& ids, const std::string& what) {
  std::set<int> seen;
  for (int id : order) {
    if (!ids.contains(id)) d.Fail("no " + what + " with id " + std::to_string(id));
    if (!seen.insert(id).second) d.Fail("id " + std::to_string(id) + " is listed twice");
  }
  for (int id : ids) {
    if (!seen.contains(id)) d.Fail("the " + what + " with id " + std::to_string(id) + " is missing");
  }
}

Image ContactSheet(const std::vector<std::pair<std::string, Image>>& cells, const Palette& p) {
  const int cell = 200, cols = 6, label = 28;
  int rows = static_cast<int>((cells.size() + cols - 1) / cols);
  Image sheet(cols * cell + 16, rows * (cell + label) + 16, p.Ui("background"));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    int x = 8 + static_cast<int>(i % cols) * cell, y = 8 + static_cast<int>(i / cols) * (cell + label);
    FillRoundRect(sheet, x + 6, y + 6, cell - 12, cell - 12, 16, p.Ui("panelEdge"));
    const Image& icon = cells[i].second;
    Image small(180, 180);
    for (int yy = 0; yy < 180; ++yy) {
      for (int xx = 0; xx < 180; ++xx) small.Set(xx, yy, icon.At(xx * icon.width() / 180, yy * icon.height() / 180));
    }
    sheet.Draw(small, x + 10, y + 10);
    Image t = RenderText(cells[i].first, 16, false, p.Ui("text"));
    sheet.Draw(t, x + (cell - t.width()) / 2, y + cell - 2);
  }
  return sheet;
}

// Every UI sprite on a mid-tone board (so white icons show), for looking at the art.
Image ArtSheet(const std::vector<std::string>& files, const Palette& p) {
  const int cell = 136, cols = 10;
  int rows = static_cast<int>((files.size() + cols - 1) / cols);
  Image sheet(cols * cell, rows * cell, Shade(p.Ui("textSoft"), 1.2));
  for (std::size_t i = 0; i < files.size(); ++i) {
    Image img = LoadPng(files[i]);
    int x = static_cast<int>(i % cols) * cell, y = static_cast<int>(i / cols) * cell;
    double k = std::min(1.0, 128.0 / std::max(img.width(), img.height()));
    int w = std::max(1, static_cast<int>(img.width() * k)), h = std::max(1, static_cast<int>(img.height() * k));
    Image small(w, h);
    for (int yy = 0; yy < h; ++yy) {
      for (int xx = 0; xx < w; ++xx) small.Set(xx, yy, img.At(xx * img.width() / w, yy * img.height() / h));
    }
    sheet.Draw(small, x + (cell - w) / 2, y + (cell - h) / 2);
  }
  return sheet;
}

// Runs the jobs on a few threads; the first job (in list order) that failed has its error
// raised, so a refusal does not depend on timing.
void RunJobs(const std::vector<std::function<void()>>& jobs) {
  std::vector<std::exception_ptr> errors(jobs.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      try {
        jobs[i]();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < n; ++t) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
  for (const auto& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace

GenerateResult Generate(const std::string& contentDir, const std::string& outDir, bool artSheet) {
  std::error_code ec;
  fs::remove_all(fs::path(outDir) / "Assets", ec);
  Output out(outDir);
  Palette palette = LoadPalette(contentDir + "/style/palette.json");
  const std::string config = std::string(kRes) + "Config/";
  GenerateResult result;
  std::vector<std::pair<std::string, Image>> sheet;

  // Pictures, items, art and sounds are independent: built side by side, then gathered in the
  // order of their files so the tables and any refusal come out the same on every run.
  std::vector<std::string> levelFiles = Descriptions(contentDir + "/levels");
  std::vector<std::string> fillFiles = Descriptions(contentDir + "/fill");
  std::vector<LevelOutput> levels(levelFiles.size());
  std::vector<FillOutput> pictures(fillFiles.size());
  ItemTables items;
  std::vector<std::function<void()>> jobs;
  for (std::size_t i = 0; i < levelFiles.size(); ++i) {
    jobs.push_back([&, i] { levels[i] = BuildLineLevel(levelFiles[i], palette, out); });
  }
  for (std::size_t i = 0; i < fillFiles.size(); ++i) {
    jobs.push_back([&, i] { pictures[i] = BuildFillPicture(fillFiles[i], palette, out); });
  }
  // Text is drawn by one job only (the font library is not shared between threads).
  jobs.push_back([&] {
    items = BuildItems(contentDir + "/items", palette, out);
    result.uiArt = BuildUiArt(palette, items.skinAccents, out);
    BuildToolArt(palette, out);
  });
  jobs.push_back([&] { BuildSounds(out); });
  RunJobs(jobs);

  fw::JsonValue::Object images;
  std::set<int> levelIds;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    LevelOutput& lo = levels[i];
    if (!levelIds.insert(lo.id).second) Desc(nullptr, levelFiles[i], "id").Fail("id " + std::to_string(lo.id) + " is used twice");
    images.emplace_back(std::to_string(lo.id), std::move(lo.record));
    sheet.emplace_back(std::to_string(lo.id) + " " + lo.name + " (" + std::to_string(lo.strokes) + "/" +
                           std::to_string(lo.regions) + ")",
                       std::move(lo.icon));
  }
  result.lineLevels = static_cast<int>(images.size());
  {
    std::string file = contentDir + "/levels/order.json";
    fw::JsonValue doc = Desc::ReadFile(file);
    Desc d(&doc, file, "");
    std::vector<int> a = IdList(d["A"]), b = IdList(d["B"]);
    CheckComplete(d["A"], a, levelIds, "line level");
    CheckComplete(d["B"], b, levelIds, "line level");
    if (a == b) d["B"].Fail("the B order must differ from the A order");
    out.Text(config + "CustomConfig/ImageLevelData.json", JsonText(fw::JsonValue::Object{{"A", IntArray(a)}, {"B", IntArray(b)}}));
  }
  out.Text(config + "CustomConfig/ImageData.json", JsonText(images));

  fw::JsonValue::Object fills;
  std::set<int> fillIds;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    FillOutput& fo = pictures[i];
    if (!fillIds.insert(fo.id).second) Desc(nullptr, fillFiles[i], "id").Fail("id " + std::to_string(fo.id) + " is used twice");
    fills.emplace_back(std::to_string(fo.id), std::move(fo.record));
    sheet.emplace_back(std::to_string(fo.id) + " " + fo.name + " (" + std::to_string(fo.steps) + ")", std::move(fo.icon));
  }
  result.fillPictures = static_cast<int>(fills.size());
  {
    std::string file = contentDir + "/fill/order.json";
    fw::JsonValue doc = Desc::ReadFile(file);
    Desc d(&doc, file, "");
    std::vector<int> order = IdList(d);
    CheckComplete(d, order, fillIds, "colour-fill picture");
    out.Text(config + "CustomConfig/FillColorLevelData.json", JsonText(IntArray(order)));
  }
  out.Text(config + "CustomConfig/FillColorData.json", JsonText(fills));

  out.Text(config + "BrushData.json", JsonText(items.brushes));
  out.Text(config + "SkinData.json", JsonText(items.skins));
  out.Text(config + "HeadConfig.json", JsonText(items.heads));
  out.Text(config + "HeadNameConfig.json", JsonText(items.headNames));

  if (artSheet) {
    std::vector<std::string> files;
    for (const UiSprite& u : result.uiArt) files.push_back((fs::path(outDir) / u.key).string());
    auto shown = [](const std::string& k) {
      if (!k.ends_with(".png")) return false;
      for (const char* part : {"/Head/", "/PenIcon/", "/SkinIcon/", "/SkinFrame/", "/RoyalIcon/", "Game/Artboard/Board",
                               "Game/Brush/", "Tools/Tip/", "Tools/pingfen/", "Tools/Guide/", "Tools/Paint/C", "Tools/Paint/B"}) {
        if (k.find(part) != std::string::npos) return true;
      }
      return false;
    };
    for (const std::string& k : out.keys()) {
      if (shown(k)) files.push_back((fs::path(outDir) / k).string());
    }
    SavePng(ArtSheet(files, palette), (fs::path(outDir) / "art_sheet.png").string());
  }
  {
    // The list of UI sprites for the window templates: key, size, nine-slice borders.
    std::ofstream list(fs::path(outDir) / "ui_art.txt");
    for (const UiSprite& u : result.uiArt) {
      list << u.key << " " << u.width << "x" << u.height;
      if (u.left + u.bottom + u.right + u.top > 0) {
        list << " border(l,b,r,t)=" << u.left << "," << u.bottom << "," << u.right << "," << u.top;
      }
      list << "\n";
    }
  }
  result.contactSheet = (fs::path(outDir) / "contact_sheet.png").string();
  SavePng(ContactSheet(sheet, palette), result.contactSheet);
  CloseFonts();
  result.keys = out.keys();
  return result;
}

}  // namespace content_tools
