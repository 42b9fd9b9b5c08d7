/*
 * Builds the table that lets a node template fill in a TweenPath: each entry converts one template
 * value and writes it straight into the matching member. The finished table is then registered
 * under the name "TweenPath". Values are stored as read; checks on durations and the normalising
 * of loop counts wait until TweenPath builds its tween.
 */
#include "platform/tween/TweenKinds.h"

#include "platform/core/Template.h"
#include "platform/tween/TweenPath.h"

namespace host {

namespace {

void RegisterAll() {
  FieldTable<TweenPath> t;
  t.Add("waypoints",
       [](TweenPath& c, const FieldValue& v, TemplateContext&) {
         // Clearing first makes the template's list replace the waypoints already held, instead of
         // adding to them.
         c.waypoints.clear();
         for (const FieldValue& p : v.AsArray()) c.waypoints.push_back(p.AsVector3());
       })
      .Add("duration", [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.duration = v.AsFloat(); })
      .Add("delay", [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.delay = v.AsFloat(); })
      .Add("ease",
           [](TweenPath& c, const FieldValue& v, TemplateContext&) {
             // The parser writes into c.ease itself; the error quotes the name that was not
             // recognised.
             if (!TryParseEase(v.AsString(), c.ease)) throw FieldError("unknown ease \"" + v.AsString() + "\"");
           })
      .Add("loops", [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.loops = v.AsInt(); })
      .Add("loopType",
           [](TweenPath& c, const FieldValue& v, TemplateContext&) {
             c.loopType = v.AsEnum<LoopType>({{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
           })
      .Add("pathType",
           [](TweenPath& c, const FieldValue& v, TemplateContext&) {
             c.pathType = v.AsEnum<TweenPath::PathType>(
                 {{"Linear", TweenPath::PathType::Linear}, {"CatmullRom", TweenPath::PathType::CatmullRom}});
           })
      .Add("isLocal", [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.isLocal = v.AsBool(); })
      .Add("relative", [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.relative = v.AsBool(); })
      .Add("closePath", [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.closePath = v.AsBool(); })
      .Add("autoPlay", [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.autoPlay = v.AsBool(); })
      .Add("autoKill", [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.autoKill = v.AsBool(); })
      .Add("ignoreTimeScale",
           [](TweenPath& c, const FieldValue& v, TemplateContext&) { c.ignoreTimeScale = v.AsBool(); });
  ComponentRegistry::Register("TweenPath", std::move(t));
}

}  // namespace

void RegisterTweenPathKind() {
  // The comma expression runs RegisterAll and yields true, so the static initialiser does the work
  // on the first call only. If RegisterAll throws, the static stays uninitialised and the next
  // call tries again.
  static const bool done = (RegisterAll(), true);
  (void)done;
}

}  // namespace host
