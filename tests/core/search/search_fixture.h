#pragma once
// A small store for the search tests, its records in an order that differs
// from their entry-ID order:
//   0 08AB00003 猫の森   非掲載, box 2 (and three empty slots), checked 2008/05/20
//   1 08AB00001 犬の丘   掲載, boxes 2 5 7 9 (no empty slot), checked 2008/06/02
//   2 08CD00002 森の猫   新規, no box, note "塔A"
//   3 08AB00010 (no name) 非掲載, no box, checked 2008/05/01

#include <string>
#include <vector>

#include "core/list/display_order.h"
#include "core/list/list_columns.h"
#include "core/support/sjis_literal.h"

namespace kestrel::test {

inline VadodedizDataSet SearchRecord(int which) {
    VadodedizDataSet r;
    switch (which) {
        case 0:
            r.EntryId = "08AB00003";
            r.SiteName = S("猫の森");
            r.CatchCopy = S("ねこねこ");
            r.MasterName = "Taro";
            r.SiteUrl = "http://neko.example.jp/%7Etaro/";
            r.LinkUrl = "http://neko.example.jp/link.html";
            r.MailAddress = "taro@neko.example.jp";
            r.ContactForm = "http://neko.example.jp/bbs/";
            r.BannerUrl = "http://neko.example.jp/b.gif";
            r.Summary = S("猫のサイト");
            r.Note = S("塔ア");
            r.EntryDate = "2008/01/10";
            r.HailDate = "2008/01/11";
            r.CompleteDate = "2008/05/20";
            r.LinkState = kLinkStateNotListed;
            r.LinkKind = kLinkKindBanner;
            r.TopSub = 0;
            r.CheckEnable = 1;
            r.ThankMail = 1;
            r.WhichHail = 1;
            r.InsertBox1 = 2;
            break;
        case 1:
            r.EntryId = "08AB00001";
            r.SiteName = S("犬の丘");
            r.MasterName = "taro";
            r.SiteUrl = "http://inu.example.jp/~jiro/";
            r.EntryDate = "2008/02/01";
            r.CompleteDate = "2008/06/02";
            r.LinkState = kLinkStateListed;
            r.LinkKind = kLinkKindIfBoth;
            r.TopSub = 1;
            r.WhichHail = 2;
            r.InsertBox1 = 2, r.InsertBox2 = 5, r.InsertBox3 = 7, r.InsertBox4 = 9;
            break;
        case 2:
            r.EntryId = "08CD00002";
            r.SiteName = S("森の猫");
            r.SiteUrl = "http://mori.example.jp/";
            r.Note = S("塔A");
            r.LinkState = kLinkStateNew;
            break;
        default:
            r.EntryId = "08AB00010";
            r.CompleteDate = "2008/05/01";
            r.LinkState = kLinkStateNotListed;
            break;
    }
    return r;
}

inline void AddRecord(VadodedizDataSource& store, const VadodedizDataSet& record) {
    store.AddRecord();
    store.DataSet = record;
    store.WriteRecord(store.CurrentIndex());
}

inline void FillSearchStore(VadodedizDataSource& store) {
    for (int i = 0; i < 4; ++i) AddRecord(store, SearchRecord(i));
}

// The entry IDs the list shows, top to bottom ("?" for a row that shows no
// record).
inline std::vector<std::string> ShownEntryIds(const VadodedizDataSource& store,
                                              const DisplayOrder& order) {
    std::vector<std::string> ids;
    for (int p = 0; p < order.Count(); ++p) {
        const std::int32_t index = order.IndexAt(store, p);
        ids.emplace_back(index < 0 ? std::string("?")
                                   : std::string(PartnerCell(store, index, kColEntryId)));
    }
    return ids;
}

}  // namespace kestrel::test
