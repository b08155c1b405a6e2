// The path helpers: splitting and making analysis-server, data-view and PC
// paths, the tests of their forms, and paths one byte too long for their
// buffers, which leave every output empty.
#include "KvlPvxPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The members stand in the order of KvlSplitPath's outputs, and the brace lists below rely on that
// order.
struct Split {
    std::string server, dir, name, ext, scheme;
};

Split SplitOf(const std::string& path)
{
    // Every buffer starts as "x", so an output that the split left untouched would show up as a
    // wrong part.
    char server[kKvlPathSize] = "x", dir[kKvlPartSize] = "x", name[kKvlPartSize] = "x", ext[kKvlPartSize] = "x",
         scheme[kKvlSchemeSize] = "x";
    KvlSplitPath(path.c_str(), server, dir, name, ext, scheme);
    return {server, dir, name, ext, scheme};
}

std::string Made(const Split& s)
{
    // Left unset, so this relies on KvlMakePath ending the text in every case, also when the path
    // does not fit.
    char out[kKvlPathSize];
    KvlMakePath(out, s.server.c_str(), s.dir.c_str(), s.name.c_str(), s.ext.c_str(), s.scheme.c_str());
    return out;
}

TEST(Paths, SplitGivesEachPartAndMakeJoinsThemBack)
{
    // Each part keeps its punctuation: the server its colon, the folder both its slashes, the
    // extension its dot. A drive counts as a server, and a host after two backslashes as folder.
    // The last dot starts the extension, but a dot in a folder does not. Made paths use forward
    // slashes, so backslashes do not come back.
    const struct {
        const char* path;
        Split parts;
        const char* made;
    } cases[] = {
        {"pvx://SRV:/dir/sub/q.dbq", {"SRV:", "/dir/sub/", "q", ".dbq", "pvx://"}, "pvx://SRV:/dir/sub/q.dbq"},
        {"PVX:\\\\Main:\\a\\b.c.rpt", {"Main:", "\\a\\", "b.c", ".rpt", "PVX:\\\\"}, "PVX://Main:/a/b.c.rpt"},
        {"odbc://DSN:/COLL/VIEW", {"DSN:", "/COLL/", "VIEW", "", "odbc://"}, "odbc://DSN:/COLL/VIEW"},
        {"C:\\data\\q.dbq", {"C:", "\\data\\", "q", ".dbq", ""}, "C:/data/q.dbq"},
        {"\\\\host\\share\\f", {"", "\\\\host\\share\\", "f", "", ""}, "//host/share/f"},
        {"rel/x.dir/name", {"", "rel/x.dir/", "name", "", ""}, "rel/x.dir/name"},
        {"Ünïcødé/straße.txt", {"", "Ünïcødé/", "straße", ".txt", ""}, "Ünïcødé/straße.txt"},
    };
    for (const auto& c : cases) {
        const Split got = SplitOf(c.path);
        EXPECT_EQ(c.parts.server, got.server) << c.path;
        EXPECT_EQ(c.parts.dir, got.dir) << c.path;
        EXPECT_EQ(c.parts.name, got.name) << c.path;
        EXPECT_EQ(c.parts.ext, got.ext) << c.path;
        EXPECT_EQ(c.parts.scheme, got.scheme) << c.path;
        EXPECT_EQ(c.made, Made(got)) << c.path;
    }
    char out[kKvlPathSize];
    // The bare scheme gets "://", the server its colon, the folder a closing slash and the
    // extension a dot; no slash is put between the server and dir.
    KvlMakePath(out, "S", "dir", "n", "e", "pvx");
    EXPECT_STREQ("pvx://S:dir/n.e", out) << "missing separators and dots are added";
}

TEST(Paths, PartsTooLongForTheirBuffersLeaveEveryOutputEmpty)
{
    // 253 letters and the two slashes make 255 bytes, which with the closing zero is the most a
    // folder may take.
    EXPECT_EQ(".x", SplitOf("pvx://S:/" + std::string(253, 'd') + "/q.x").ext) << "a directory of 255 bytes fits";
    // Each length counts the punctuation: 254 letters and two slashes are 256, 17 letters and
    // "://" are 20. In the last case the folder of 202 and the name of 60 fit their own buffers,
    // but together they make 262.
    const std::string cases[] = {
        "pvx://S:/" + std::string(254, 'd') + "/q.x",            // directory of 256 bytes
        "pvx://S:/d/" + std::string(256, 'n'),                   // name of 256
        "pvx://S:/d/n." + std::string(255, 'e'),                 // extension of 256
        "pvx://" + std::string(259, 's') + ":/d/n",              // server part of 260
        std::string(17, 'p') + "://S:/d/n",                      // scheme of 20
        "S:/" + std::string(200, 'd') + "/" + std::string(60, 'n'), // the path on the server past 259
    };
    for (const std::string& path : cases) {
        const Split got = SplitOf(path);
        // The joined text is empty only if all five parts are, and since each began as "x" this
        // shows that all were cleared, those that would have fitted too.
        EXPECT_EQ("", got.server + got.dir + got.name + got.ext + got.scheme) << path.size();
    }
    char out[kKvlPathSize];
    KvlMakePath(out, "S", std::string(245, 'd').c_str(), "name", ".x", "pvx");
    EXPECT_STREQ("", out) << "a made path that would not fit is not cut";
    KvlMakePath(out, "S", std::string(244, 'd').c_str(), "name", ".x", "pvx");
    EXPECT_EQ(259u, std::string(out).size());

    CString parent = "p", name = "n";
    // The slash and 259 letters are 260 bytes and give nothing; one letter less is accepted and
    // the name keeps all 258.
    KvlParseParentFolder(("/" + std::string(259, 'a')).c_str(), parent, name);
    EXPECT_STREQ("", parent + name);
    KvlParseParentFolder(("/" + std::string(258, 'a')).c_str(), parent, name);
    EXPECT_EQ(258, name.GetLength());
}

TEST(Paths, FormsAreTold)
{
    const struct {
        const char* path;
        bool remote, view, local;
    } cases[] = {
        {"pvx://SRV:/dir", true, false, false}, {"PvX:\\/S:", true, false, false},
        {"pvx://:/dir", false, false, false},   {"pvx:/", false, false, true},
        {"pvx://", false, false, false},        {"odbc://D:/C/V", false, true, false},
        {"odbc://", false, true, false},        {"odbc:/", false, false, true},
        {"file://x", false, false, true},       {"C:\\q.dbq", false, false, true},
        {"", false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.remote, KvlIsRemoteFile(c.path)) << c.path;
        EXPECT_EQ(c.view, KvlIsDataView(c.path)) << c.path;
        EXPECT_EQ(c.local, KvlIsLocalFile(c.path)) << c.path;
    }
    // No path at all counts as local, just as an empty one does.
    EXPECT_TRUE(KvlIsLocalFile(nullptr));
    // 256 bytes is the longest name accepted and 257 is refused. Blanks are allowed, while slashes
    // of both kinds, colons and an empty name are not.
    for (const std::string& name : {std::string("q.dbq"), std::string("a b"), std::string(256, 'n')})
        EXPECT_TRUE(KvlIsValidFileName(name.c_str())) << name;
    for (const std::string& name : {std::string(), std::string("a/b"), std::string("a\\b"), std::string("c:d"),
                                    std::string(257, 'n')})
        EXPECT_FALSE(KvlIsValidFileName(name.c_str())) << name;
}

TEST(Paths, RemoteAndDataViewPathsGiveTheirNames)
{
    CString server, onServer;
    // The server's name comes without its colon here, unlike in KvlSplitPath, and the path on the
    // server gets forward slashes.
    KvlParseRemotePath("pvx://Main:\\Reports\\q1.pdf", server, onServer);
    EXPECT_STREQ("Main", server);
    EXPECT_STREQ("/Reports/q1.pdf", onServer);

    // A last part is the view when a collection stands before it; alone, as in /COLL, it is the
    // collection. With more parts the collection keeps its inner slash, A/B, and a view's dot is
    // not split off.
    const struct {
        const char* path;
        const char* source;
        const char* collection;
        const char* view;
    } views[] = {
        {"odbc://DSN:/COLL/VIEW", "DSN", "COLL", "VIEW"},
        {"odbc://DSN:/COLL", "DSN", "COLL", ""},
        {"odbc://DSN:/A/B/V.x", "DSN", "A/B", "V.x"},
        {"odbc://DSN:", "DSN", "", ""},
    };
    for (const auto& v : views) {
        CString source, collection, view;
        KvlParseOdbcPath(v.path, source, collection, view);
        EXPECT_STREQ(v.source, source) << v.path;
        EXPECT_STREQ(v.collection, collection) << v.path;
        EXPECT_STREQ(v.view, view) << v.path;
    }
    KvlGetServerName("SRV:", server);
    EXPECT_STREQ("SRV", server);
}

TEST(Paths, FoldersAreTakenApart)
{
    // Slashes at the end are passed over, so "/a/b/c//" still names c. A text without any
    // separator gives neither a parent nor a name.
    const struct {
        const char* path;
        const char* parent;
        const char* name;
    } parents[] = {
        {"/a/b/c", "/a/b/", "c"}, {"/a/b/c//", "/a/b/", "c"}, {"\\a", "\\", "a"}, {"abc", "", ""}, {"", "", ""},
    };
    for (const auto& p : parents) {
        CString parent = "x", name = "x";
        KvlParseParentFolder(p.path, parent, name);
        EXPECT_STREQ(p.parent, parent) << p.path;
        EXPECT_STREQ(p.name, name) << p.path;
    }
    CString path = "/Reports/2004/q.dbq", folder;
    // Takes the first part off path itself and leaves the rest with its leading slash, so repeated
    // calls go down the folders. The file's name comes last like any other part, and path is then
    // empty.
    KvlGetNextFolder(path, folder);
    EXPECT_STREQ("Reports", folder);
    EXPECT_STREQ("/2004/q.dbq", path);
    KvlGetNextFolder(path, folder);
    KvlGetNextFolder(path, folder);
    EXPECT_STREQ("q.dbq", folder);
    EXPECT_STREQ("", path);
}

TEST(Paths, SeparatorsAndPcPathsAreCleaned)
{
    std::string text = "a\\b/c\\dü";
    // Changes the text in place and one byte for one, so its length stays; the letter outside
    // ASCII has to come through untouched both times.
    KvlSetDirSep(text.data(), '/');
    EXPECT_EQ("a/b/c/dü", text);
    KvlSetDirSep(text.data(), '\\');
    EXPECT_EQ("a\\b\\c\\dü", text);

    // A colon in second place belongs to a drive and stays; any other becomes a blank, as in
    // "ab:c". Slashes turn into backslashes, but a lone "/" is kept.
    const struct {
        const char* path;
        const char* cleaned;
    } cases[] = {
        {"C:/dir:x/a:b.t:t", "C:\\dir x\\a b.t t"}, {"/", "/"}, {"a:", "a:"}, {"ab:c", "ab c"}, {"", ""},
    };
    for (const auto& c : cases) {
        std::string cleaned = c.path;
        KvlCleanupPCPath(cleaned.data());
        EXPECT_EQ(c.cleaned, cleaned) << c.path;
    }
}

} // namespace
