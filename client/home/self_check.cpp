// The verdict reads only "hashes" and "errors" of a RunSummary, whatever else it holds.
#include "client/home/self_check.h"

#include "client/ui/ui_text.h"

namespace SelfCheck {

Value verdict(const Value& summary, std::string_view expected) {
    const Value& hashes = Val::get_list(summary, "hashes");
    // A null `last` stands for an empty list, where back() would be undefined.
    const Value* last = hashes.empty() ? nullptr : &hashes.back();
    const std::string got =
        last && last->is_string() ? last->get_ref<const std::string&>() : std::string("none");
    const bool clean = Val::get_list(summary, "errors").empty();
    // The type is tested again because `got` is also "none" without a digest, and an `expected` of
    // "none" must not pass then.
    const bool ok = last && last->is_string() && got == expected && clean;
    Value out = Value::object();
    out["ok"] = ok;
    // Cutting comes after the full comparison, so two digests that differ only past the 16th
    // character show alike but still give a false "ok".
    out["hash"] = got.substr(0, SHOWN);
    out["expected"] = std::string(expected.substr(0, SHOWN));
    return out;
}

QString line(const Value& verdict) {
    const QString key = Val::get_bool(verdict, "ok") ? QStringLiteral("HOME_CHECK_OK")
                                                     : QStringLiteral("HOME_CHECK_BAD");
    return UiKit::t(key, {{"hash", Val::get_text(verdict, "hash")},
                          {"expected", Val::get_text(verdict, "expected")}});
}

}  // namespace SelfCheck
