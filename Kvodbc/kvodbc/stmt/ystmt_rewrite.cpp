// The statement's side of the rewriting by the server's catalog: the
// parser's catalog switches and statement hook, set from the connection
// before each parse, and the literals a classified statement gives up as
// parameters.
#include "ystmt.h"

#include "ast.h"
#include "sqlmessages.h"
#include "sqlnodes.h"
#include "sqlrewrite.h"
#include "sqlrewrite_cache.h"
#include "sqlrewrite_literals.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmtcatalogserver.h"

namespace {

// Literals become parameters unless the data source turns it off.
constexpr uint32_t kLiteralParameters = 0x1000;

// One parse's rewriting, reading the catalog through the connection's
// internal statement. It works for the parse it was armed for: texts the
// host asks to have parsed while a request is under way are left alone,
// as the conversation is busy then.
class StatementRewriting final : public SqlStatementHook {
public:
    StatementRewriting(YStmt& statement, YStmt& internal)
        : server_(&internal),
          catalog_(YCatalogConnectionOf(*statement.Connection()), &server_,
                   statement.Connection()->settings.catalogFile.Text(),
                   statement.Connection()->settings.catalogSizeLimit,
                   [&statement](int32_t message, const std::string& argument) {
                       statement.Env()->PostErrorWithText(message, sqlmsg::text(message, argument).c_str(),
                                                          statement.Log());
                   }),
          rewriter_(catalog_)
    {
    }
    int checkStatement(SqlPsr& front, Ast* statement) override
    {
        return armed_ ? rewriter_.checkStatement(front, statement) : 0;
    }
    void quoteSpecialNames(SqlPsr& front, Ast* statements) override
    {
        if (armed_)
            rewriter_.quoteSpecialNames(front, statements);
        armed_ = false;
    }

private:
    YStmtCatalogServer server_;
    sqlrewrite::CacheCatalog catalog_;
    SqlRewriter rewriter_;
    bool armed_ = true;
};

} // namespace

void YStmt::ConfigureRewriting()
{
    YConnect& c = *connection_;
    YStmt* internal = c.InternalStatement();
    bool controls = c.serverSwitch236 && !(c.settings.flags & YConnect::kNoNameResolution) && internal &&
                    internal != this && c.settings.catalogFile.Length() > 0;
    parser_.setUpdatesAllowed(c.dmlAllowed != 0);
    parser_.setCatalogControls(controls);
    rewriting_ = controls ? std::make_shared<StatementRewriting>(*this, *internal) : nullptr;
    parser_.setStatementHook(rewriting_.get());
}

void YStmt::ConvertLiteralsToParameters(bool eligible, Ast* tree)
{
    // The literals of the statement's earlier text must not go out with
    // this one; without markers of its own the record holds only those.
    DropLiteralTexts();
    if (NumParams() == 0 && !parameters.HasBindings())
        parameterRecord.Clear();
    if (!eligible || !tree || tree->numRefs(sqlnode::UnionWord) > 0)
        return;
    if (!connection_ || !(connection_->settings.marks2 & kLiteralParameters))
        return;
    for (const sqlrewrite::LiteralParameter& literal : sqlrewrite::convertLiterals(tree))
        AddLiteralParameter(literal.kind, literal.text.c_str());
}
