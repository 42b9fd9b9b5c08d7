/*
 * Builds the whole content folder in one run and swaps it in at the end. Generate lists the
 * descriptions, builds them as parallel jobs that write files into a partial folder, then gathers
 * the results on its own thread in file order. From there it checks ids and orders, writes the
 * tables, checks the texts and draws the sheets. Table validation comes next, then the completion
 * mark, and Publish renames the folder into place. An error at any step before Publish leaves the
 * existing output untouched.
 */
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
#include "tools/gen/Limits.h"
#include "tools/gen/Text.h"
#include "tools/gen/Validate.h"

namespace content_tools {
namespace fs = std::filesystem;

namespace {

// Looks at the folder itself, not at subfolders. If it cannot be opened the loop has no turns and
// ec raises the error below.
std::vector<std::string> Descriptions(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (e.is_regular_file() && e.path().extension() == ".json" && name != "order.json") files.push_back(e.path().string());
  }
  if (ec) throw DescError(dir + ": cannot be listed: " + ec.message());
  // Directory order is unspecified. Sorting fixes the order of jobs, tables and sheet cells, and
  // with it which error is raised first. It compares text, so \"10.json\" comes before \"2.json\".
  std::sort(files.begin(), files.end());
  return files;
}

// Keeps the list's order, so entry i here is d.At(i); CheckComplete relies on that to point an
// error at the right entry.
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

// Every shipped id exactly once; a draft's id not at all.
void CheckComplete(const Desc& d, const std::vector<int>& order, const std::map<int, std::string>& ids,
                   const std::map<int, std::string>& drafts, const std::string& what) {
  std::set<int> seen;
  for (std::size_t i = 0; i < order.size(); ++i) {
    int id = order[i];
    // Tested before the unknown-id check: a draft is not in ids either, and would otherwise be
    // reported as not existing.
    if (auto it = drafts.find(id); it != drafts.end()) {
      d.At(i).Fail("the " + what + " with id " + std::to_string(id) + " (" + it->second +
                   ") is a draft; take it out of the order, or remove its \"draft\" to ship it");
    }
    if (!ids.contains(id)) d.At(i).Fail("no " + what + " with id " + std::to_string(id));
    // insert reports false for an id already in the set, so for the order 4, 7, 4 the error lands
    // on the third entry.
    if (!seen.insert(id).second) d.At(i).Fail("id " + std::to_string(id) + " is listed twice");
  }
  // The reverse direction: with ids 1, 2, 3 and the order 3, 1 the loop above passes, and 2 is
  // reported here.
  for (const auto& [id, file] : ids) {
    if (!seen.contains(id)) {
      d.Fail("the " + what + " with id " + std::to_string(id) + " (" + file +
             ") is missing; list it, or mark it \"draft\": true to keep it out of the game");
    }
  }
}

// Region (or step) edges traced in the region's colour over a cell, so the sheet shows where
// each one lies even where two of them share a colour.
void OutlineRegions(Image& cell, const std::vector<Image>& masks, const std::vector<Rgba>& colors) {
  int w = cell.width(), h = cell.height();
  // Stops at the shorter list; cells with no masks, such as the item pictures, get no outline.
  for (std::size_t i = 0; i < masks.size() && i < colors.size(); ++i) {
    const Image& m = masks[i];
    auto inside = [&](int x, int y) {
      // Beyond the cell counts as outside, so a region cut off by the border is outlined along it
      // too.
      if (x < 0 || y < 0 || x >= w || y >= h) return false;
      // Scales cell coordinates to the mask's own size: with a mask 512 wide and a cell 180 wide,
      // x = 90 reads column 256.
      return m.At(x * m.width() / w, y * m.height() / h).a >= 128;
    };
    Rgba edge = Shade(colors[i], 0.7);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!inside(x, y)) continue;
        // Looks two pixels away in four directions, which gives a line two pixels thick lying
        // inside the region.
        if (!inside(x - 2, y) || !inside(x + 2, y) || !inside(x, y - 2) || !inside(x, y + 2)) cell.Set(x, y, edge);
      }
    }
  }
}

struct SheetCell {
  std::string label;
  Image picture;
  std::vector<Image> masks;
  std::vector<Rgba> colors;
};

Image ContactSheet(const std::vector<SheetCell>& cells, const Palette& p) {
  const int cell = 200, cols = 6, label = 28;
  // Rounds up: 7 cells take 2 rows, making a sheet of 1216 by 472 pixels.
  int rows = static_cast<int>((cells.size() + cols - 1) / cols);
  Image sheet(cols * cell + 16, rows * (cell + label) + 16, p.Ui("background"));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Cell 7 is column 1 of row 1, so x = 208 and y = 8 + 228 = 236.
    int x = 8 + static_cast<int>(i % cols) * cell, y = 8 + static_cast<int>(i / cols) * (cell + label);
    FillRoundRect(sheet, x + 6, y + 6, cell - 12, cell - 12, 16, p.Ui("panelEdge"));
    const Image& icon = cells[i].picture;
    Image small(180, 180);
    for (int yy = 0; yy < 180; ++yy) {
      // Picks the nearest source pixel; for an icon 256 wide, xx = 179 reads column 254, so the
      // lookup stays in range.
      for (int xx = 0; xx < 180; ++xx) small.Set(xx, yy, icon.At(xx * icon.width() / 180, yy * icon.height() / 180));
    }
    // Drawn after the reduction, so the lines keep their two pixels whatever the icon's size.
    OutlineRegions(small, cells[i].masks, cells[i].colors);
    sheet.Draw(small, x + 10, y + 10);
    Image t = RenderText(cells[i].label, 16, false, p.Ui("text"));
    // A long label loses its right end instead of running into the next cell.
    if (t.width() > cell - 4) t = t.Crop(0, 0, cell - 4, t.height());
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
    // Fits the longer side to 128 and never enlarges: 256 x 64 becomes 128 x 32, while 40 x 40
    // stays as it is.
    double k = std::min(1.0, 128.0 / std::max(img.width(), img.height()));
    // At least one pixel a side: 512 x 2 gives a height of 0.5, which would truncate to 0.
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
  // One slot per job. A thread writes just the slots of the jobs it took, so no lock is needed.
  std::vector<std::exception_ptr> errors(jobs.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic counter hands out an index once. A failed job does not stop the loop; the
    // remaining jobs still run.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      try {
        jobs[i]();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread works as well; with n = 1 no thread is started.
  for (unsigned t = 1; t < n; ++t) threads.emplace_back(work);
  work();
  // The errors may be read only after this, when no thread can still write one.
  for (auto& t : threads) t.join();
  for (const auto& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace

namespace {

// Every text the game will draw must be drawable by its faces; a glyph they lack would be
// dropped from the screen without a word.
void CheckTexts(const std::vector<TextUse>& texts, std::vector<std::string>& warnings) {
  for (const TextUse& t : texts) {
    std::vector<char32_t> missing;
    try {
      // An error from here names no place, so it is raised again with the file and member in
      // front.
      missing = MissingGlyphs(t.text);
    } catch (const std::runtime_error& e) {
      throw DescError(t.where + ": " + e.what());
    }
    if (!missing.empty()) {
      std::string names;
      for (char32_t c : missing) names += (names.empty() ? "" : ", ") + CodePointName(c);
      throw DescError(t.where + ": \"" + t.text + "\" has characters the game's fonts cannot draw (" + names +
                      "); use letters, digits, punctuation or Chinese characters");
    }
    std::size_t length = 0;
    // Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx). The two bytes C3
    // A9 count as one character.
    for (unsigned char c : t.text) length += (c & 0xC0) != 0x80;
    if (length > static_cast<std::size_t>(kComfortNameLength)) {
      warnings.push_back(t.where + ": \"" + t.text + "\" is " + std::to_string(length) + " characters, more than the " +
                         std::to_string(kComfortNameLength) + " a window comfortably shows");
    }
  }
}

// Ids unique across the files of one kind; a repeat names both files.
void CheckUniqueIds(const std::vector<std::string>& files, const std::vector<int>& ids) {
  // files and ids run in parallel: ids[i] was read from files[i].
  std::map<int, std::string> seen;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // emplace leaves an existing entry alone, so it->second is still the first file that used the
    // id.
    auto [it, fresh] = seen.emplace(ids[i], files[i]);
    if (!fresh) {
      Desc(nullptr, files[i], "id").Fail("id " + std::to_string(ids[i]) + " is already used by " + it->second +
                                         "; give one of them an unused id");
    }
  }
}

// Replaces <out> by the finished folder; <out> is missing only between the two renames.
void Publish(const fs::path& partial, const fs::path& out) {
  fs::path old = out.string() + ".old";
  std::error_code ec;
  // A leftover .old folder would block the rename below. A failure here is ignored; the rename
  // then raises it.
  fs::remove_all(old, ec);
  if (fs::exists(out)) fs::rename(out, old);
  // Both names share a parent folder, so this is a plain rename. If it throws, the former output
  // still exists as .old.
  fs::rename(partial, out);
  fs::remove_all(old, ec);
}

}  // namespace

// A refused run leaves its partial folder behind for a look; the next run clears it at the start.
// The calling thread takes part in the jobs too.
GenerateResult Generate(const std::string& contentDir, const std::string& outDir, bool artSheet) {
  // The fonts are closed however the run ends, a refusal included.
  struct FontsClosed {
    // Being the first local, this is destroyed last, after whatever else the function holds.
    ~FontsClosed() { CloseFonts(); }
  } fontsClosed;
  fs::path finalDir = fs::path(outDir).lexically_normal();
  // With the trailing slash kept, the partial folder would be \"gen/.partial\", inside the very
  // folder Publish moves away.
  if (!finalDir.has_filename()) finalDir = finalDir.parent_path();  // "gen/" names "gen"
  const fs::path partialDir = finalDir.string() + ".partial";
  std::error_code ec;
  fs::remove_all(partialDir, ec);
  fs::create_directories(partialDir);
  const std::string work = partialDir.string();
  Output out(work);
  // Drafts are built and checked like the rest, into a folder the package never sees.
  Output draftOut((partialDir / "drafts").string());
  Palette palette = LoadPalette(contentDir + "/style/palette.json");
  const std::string config = std::string(kRes) + "Config/";
  GenerateResult result;
  std::vector<SheetCell> sheet;

  // Pictures, items, art and sounds are independent: built side by side, then gathered in the
  // order of their files so the tables and any refusal come out the same on every run.
  std::vector<std::string> levelFiles = Descriptions(contentDir + "/levels");
  std::vector<std::string> fillFiles = Descriptions(contentDir + "/fill");
  // Sized before the jobs start: a job assigns its own element, and the vectors never grow while
  // threads hold references to them.
  std::vector<LevelOutput> levels(levelFiles.size());
  std::vector<FillOutput> pictures(fillFiles.size());
  // Reads the file ahead of its builder, since the Output must be chosen before building. Only a
  // literal true counts as a draft.
  auto isDraft = [](const std::string& file) {
    fw::JsonValue v = Desc::ReadFile(file);
    const fw::JsonValue* d = v.Find("draft");
    return d != nullptr && *d == fw::JsonValue(true);
  };
  ItemTables items;
  std::vector<std::function<void()>> jobs;
  for (std::size_t i = 0; i < levelFiles.size(); ++i) {
    // i is captured by value because the job runs after the loop has moved on.
    jobs.push_back([&, i] { levels[i] = BuildLineLevel(levelFiles[i], palette, isDraft(levelFiles[i]) ? draftOut : out); });
  }
  for (std::size_t i = 0; i < fillFiles.size(); ++i) {
    jobs.push_back([&, i] { pictures[i] = BuildFillPicture(fillFiles[i], palette, isDraft(fillFiles[i]) ? draftOut : out); });
  }
  // Text is drawn by one job only (the font library is not shared between threads).
  jobs.push_back([&] {
    items = BuildItems(contentDir + "/items", palette, out);
    // Needs the accents that BuildItems returns, so the two must stay in this order within one
    // job.
    result.uiArt = BuildUiArt(palette, items.skinAccents, out);
    BuildToolArt(palette, out);
  });
  jobs.push_back([&] { BuildSounds(out); });
  RunJobs(jobs);

  std::vector<TextUse> texts = items.texts;
  fw::JsonValue::Object images, fills;
  std::map<int, std::string> levelIds, levelDrafts, fillIds, fillDrafts;
  auto gather = [&](auto& outputs, const std::vector<std::string>& files, fw::JsonValue::Object& table,
                    std::map<int, std::string>& ids, std::map<int, std::string>& drafts, auto label) {
    std::vector<int> all;
    for (const auto& o : outputs) all.push_back(o.id);
    // Must precede the maps below, where a repeated id would silently replace the earlier file.
    CheckUniqueIds(files, all);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      auto& o = outputs[i];
      // Texts and warnings are taken before the draft test, so drafts are held to the same text
      // checks.
      texts.insert(texts.end(), o.texts.begin(), o.texts.end());
      result.warnings.insert(result.warnings.end(), o.warnings.begin(), o.warnings.end());
      // Made before the members are moved out of o.
      std::string text = label(o);
      if (o.draft) {
        drafts[o.id] = files[i];
        text += " draft";
      } else {
        ids[o.id] = files[i];
        table.emplace_back(std::to_string(o.id), std::move(o.record));
      }
      sheet.push_back({text, std::move(o.icon), std::move(o.areaMasks), std::move(o.areaColors)});
    }
    // Works as a sum over both calls because each passes its own drafts map.
    result.drafts += static_cast<int>(drafts.size());
  };
  gather(levels, levelFiles, images, levelIds, levelDrafts, [](const LevelOutput& lo) {
    return std::to_string(lo.id) + " " + lo.name + " (" + std::to_string(lo.strokes) + "/" + std::to_string(lo.regions) + ")";
  });
  // The table holds shipped levels alone, so drafts are not counted.
  result.lineLevels = static_cast<int>(images.size());
  {
    std::string file = contentDir + "/levels/order.json";
    fw::JsonValue doc = Desc::ReadFile(file);
    Desc d(&doc, file, "");
    d.Members({"A", "B"});
    std::vector<int> a = IdList(d["A"]), b = IdList(d["B"]);
    CheckComplete(d["A"], a, levelIds, levelDrafts, "line level");
    CheckComplete(d["B"], b, levelIds, levelDrafts, "line level");
    // With fewer than two levels no second order exists, so equal lists are accepted.
    if (a == b && a.size() > 1) d["B"].Fail("the B order must differ from the A order");
    out.Text(config + "CustomConfig/ImageLevelData.json", JsonText(fw::JsonValue::Object{{"A", IntArray(a)}, {"B", IntArray(b)}}));
  }
  out.Text(config + "CustomConfig/ImageData.json", JsonText(images));

  gather(pictures, fillFiles, fills, fillIds, fillDrafts, [](const FillOutput& fo) {
    return std::to_string(fo.id) + " " + fo.name + " (" + std::to_string(fo.steps) + ")";
  });
  result.fillPictures = static_cast<int>(fills.size());
  {
    std::string file = contentDir + "/fill/order.json";
    fw::JsonValue doc = Desc::ReadFile(file);
    Desc d(&doc, file, "");
    std::vector<int> order = IdList(d);
    CheckComplete(d, order, fillIds, fillDrafts, "colour-fill picture");
    out.Text(config + "CustomConfig/FillColorLevelData.json", JsonText(IntArray(order)));
  }
  out.Text(config + "CustomConfig/FillColorData.json", JsonText(fills));

  out.Text(config + "BrushData.json", JsonText(items.brushes));
  out.Text(config + "SkinData.json", JsonText(items.skins));
  out.Text(config + "HeadConfig.json", JsonText(items.heads));
  out.Text(config + "HeadNameConfig.json", JsonText(items.headNames));
  for (auto& [label, picture] : items.pictures) sheet.push_back({label, std::move(picture), {}, {}});
  CheckTexts(texts, result.warnings);

  if (artSheet) {
    std::vector<std::string> files;
    // The sprites are read back from the partial folder, so this has to follow RunJobs.
    for (const UiSprite& u : result.uiArt) files.push_back((fs::path(work) / u.key).string());
    auto shown = [](const std::string& k) {
      if (!k.ends_with(".png")) return false;
      for (const char* part : {"/Head/", "/PenIcon/", "/SkinIcon/", "/SkinFrame/", "/RoyalIcon/", "Game/Artboard/Board",
                               "Game/Brush/", "Tools/Tip/", "Tools/pingfen/", "Tools/Guide/", "Tools/Paint/C", "Tools/Paint/B"}) {
        if (k.find(part) != std::string::npos) return true;
      }
      return false;
    };
    for (const std::string& k : out.keys()) {
      if (shown(k)) files.push_back((fs::path(work) / k).string());
    }
    // Saved directly and not through out, so the sheet is not among result.keys; the same holds
    // for ui_art.txt and the contact sheet.
    SavePng(ArtSheet(files, palette), (fs::path(work) / "art_sheet.png").string());
  }
  {
    // The list of UI sprites for the window templates: key, size, nine-slice borders.
    std::ofstream list(fs::path(work) / "ui_art.txt");
    for (const UiSprite& u : result.uiArt) {
      list << u.key << " " << u.width << "x" << u.height;
      if (u.left + u.bottom + u.right + u.top > 0) {
        list << " border(l,b,r,t)=" << u.left << "," << u.bottom << "," << u.right << "," << u.top;
      }
      list << "\n";
    }
  }
  SavePng(ContactSheet(sheet, palette), (fs::path(work) / "contact_sheet.png").string());

  // The game's own table checks over what was written, before anything is published.
  std::vector<std::string> problems = ValidateContent({contentDir, work});
  if (!problems.empty()) {
    std::string all;
    // The problems are joined one per line, so a single run reports the full list.
    for (const std::string& p : problems) all += (all.empty() ? "" : "\n") + p;
    throw DescError(all);
  }
  result.keys = out.keys();
  {
    // Written last, when the tables have passed. The block closes the file before Publish renames
    // the folder around it.
    std::ofstream mark(partialDir / kCompleteMark);
    mark << result.keys.size() << " files\n";
    if (!mark) throw DescError(work + ": cannot write the completion mark");
  }
  Publish(partialDir, finalDir);
  // Named through finalDir, as the partial folder no longer exists after the rename.
  result.contactSheet = (finalDir / "contact_sheet.png").string();
  return result;
}

}  // namespace content_tools
