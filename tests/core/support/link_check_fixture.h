#pragma once
// Helpers for the link check tests: a store with its display order, a user site,
// a result log, an Internet object with short time limits and a local HTTP
// server that serves the partners' pages.

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/check/result_log.h"
#include "core/list/display_order.h"
#include "core/list/list_columns.h"
#include "core/list/vadodediz_data_source.h"
#include "core/net/internet.h"
#include "core/settings/user_site.h"
#include "core/support/local_http_server.h"
#include "core/support/sjis_literal.h"

namespace kestrel::test {

// Time limits short enough that a time-out takes a fraction of a second.
inline FetchLimits ShortCheckLimits() {
    FetchLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(300);
    limits.sendTimeout = std::chrono::milliseconds(1000);
    limits.receiveTimeout = std::chrono::milliseconds(1000);
    limits.pageWait = std::chrono::milliseconds(400);
    limits.stopGrace = std::chrono::milliseconds(300);
    return limits;
}

// Noon of a local day, so that the date text does not depend on the zone.
inline std::chrono::system_clock::time_point LocalNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// One partner as a test writes it (texts in UTF-8).
struct Partner {
    std::string name;
    std::string url;  // SiteUrl
    std::int32_t state = kLinkStateNew;
    std::int32_t kind = kLinkKindText;
    std::int32_t topSub = 0;
    std::int32_t checkEnable = 1;
    std::string completeDate;
    std::string linkUrl = "http://";
};

// Appends partners to store with the entry IDs "08AB0001" ... following the
// records already there.
inline void AddPartners(VadodedizDataSource& store, const std::vector<Partner>& partners) {
    for (const Partner& p : partners) {
        VadodedizDataSet r;
        const std::string n = std::to_string(store.RecordCount() + 1);
        r.EntryId = "08AB" + std::string(4 - std::min<std::size_t>(4, n.size()), '0') + n;
        r.SiteName = S(p.name);
        r.SiteUrl = p.url;
        r.LinkUrl = p.linkUrl;
        r.LinkState = p.state;
        r.LinkKind = p.kind;
        r.TopSub = p.topSub;
        r.CheckEnable = p.checkEnable;
        r.CompleteDate = p.completeDate;
        store.DataSet = r;
        store.AddRecord();
        store.WriteRecord(store.CurrentIndex());
    }
}

class CheckFixture {
public:
    explicit CheckFixture(const FetchLimits& limits = ShortCheckLimits()) : Net(limits) {
        Site.SiteName = S("猫の森");
        Site.SiteUrl = "http://neko.example.jp/";
        Site.Banner1Url = "http://neko.example.jp/bn1.gif";
        Site.Banner2Url = "http://neko.example.jp/bn2.gif";
    }

    // Adds partners to the store (entry IDs "08AB0001" ... in order) and
    // shows them all in the list.
    void SetPartners(const std::vector<Partner>& partners) {
        AddPartners(Store, partners);
        DisplayPartners(Store, Order, std::nullopt);
    }

    // Back to an empty list and log.
    void Reset() {
        Store.Initialize();
        DisplayPartners(Store, Order, std::nullopt);
        Log.Clear();
    }

    VadodedizDataSet Record(int row) {
        Store.ReadRecord(Order.IndexOfRow(Store, row));
        return Store.DataSet;
    }

    // The cell of a list row as the list shows it (empty for a row that
    // shows no record), and a number column decoded.
    std::string_view Cell(int column, int row) const {
        const std::int32_t index = Order.IndexOfRow(Store, row);
        return index < 0 ? std::string_view() : PartnerCell(Store, index, column);
    }
    std::int32_t NumberCell(int column, int row) const {
        return DecodeNumberCell(column, Cell(column, row));
    }

    std::vector<std::string> Utf8Log() const {
        std::vector<std::string> out;
        for (const std::string& line : Log.Lines()) out.push_back(U(line));
        return out;
    }

    VadodedizDataSource Store;
    DisplayOrder Order;
    UserSite Site;
    ResultLog Log;
    Internet Net;
    LocalHttpServer Server;
};

}  // namespace kestrel::test
