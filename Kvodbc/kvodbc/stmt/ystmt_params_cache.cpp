// The statement's side of the connection's statement cache (look-up before a
// prepare, registration after it, giving entries back, flushing after
// catalog changes) and the literals taken out of a statement, which travel
// as parameters of a cached statement.
#include "ystmt.h"

#include "yconnect.h"
#include "yenv.h"
#include "ylog.h"
#include "yparamdata.h"
#include "ystmtcache.h"

#include <string>

namespace {

constexpr size_t kMaxLiterals = 80;

bool IsCachedQueryKind(int16_t kind) { return kind == -35 || kind == -50; }
bool IsCachedOtherKind(int16_t kind) { return kind == -53 || kind == -46 || kind == -31 || kind == -20; }

// The cache is keyed by the connection's option bit as it was at prepare.
int32_t OptionBit(const YConnect& c) { return (c.settings.flags & YConnect::kBlockInsert) ? 1 : 0; }

YStmtCache& CacheOf(YConnect& c)
{
    c.statementCache.SetLimits(c.settings.queryCacheLimit, c.settings.updateCacheLimit);
    return c.statementCache;
}

} // namespace

bool YStmt::MayBeCached(int16_t statementKind) const
{
    if (!connection_ || NumParams() > 0 || parameters.HasBindings())
        return false;
    const YConnectSettings& s = connection_->settings;
    if (IsCachedQueryKind(statementKind))
        return s.queryCacheLimit > 0;
    return IsCachedOtherKind(statementKind) && s.updateCacheLimit > 0;
}

bool YStmt::FindInCache(bool cacheable)
{
    state &= ~kDescriptorOnServer;
    if (!cacheable || !connection_)
        return false;
    int16_t level = CommitLevel();
    // The prepare may rebuild the text (padded names): the entry keeps the
    // text looked up, so that the next look-up finds it.
    cacheKey_.Assign(text);
    YStmtCacheHit hit;
    if (!CacheOf(*connection_).Lookup(cacheKey_, OptionBit(*connection_), level, hit))
        return false;
    CloseCursor();
    ReleaseServerStatement();
    serverNumber = hit.number;
    describedParameters = hit.parameters;
    currentResult = hit.result;
    state |= kPrepared | (hit.parameters ? uint32_t(kDescriptorOnServer) : 0) | (hit.result ? uint32_t(kResultDescribed) : 0);
    options |= kInStatementCache;
    commitLevelAtPrepare = level;
    FillLiteralParameters();
    return true;
}

void YStmt::RegisterInCache(bool cacheable)
{
    bool registered = false;
    if (cacheable && connection_ && (state & kPrepared) && !(options & kInStatementCache)) {
        int16_t evicted = 0;
        const YString& key = cacheKey_.Length() > 0 ? cacheKey_ : text;
        registered = CacheOf(*connection_).Add(key, serverNumber, describedParameters, currentResult,
                                               OptionBit(*connection_), commitLevelAtPrepare, &evicted);
        if (evicted != 0)
            YSendStatementRelease(env_, Conversation(), connection_->Translator(), Log(), evicted, true);
    }
    if (registered) {
        options |= kInStatementCache;
        if (describedParameters)
            state |= kDescriptorOnServer;
        FillLiteralParameters();
    } else if (!(options & kInStatementCache)) {
        // A full cache keeps nothing, but the text sent still has the
        // literals as markers: their values go all the same.
        FillLiteralParameters();
    }
}

void YStmt::FreeCacheEntry()
{
    if (connection_ && (options & kInStatementCache))
        connection_->statementCache.Release(serverNumber);
    options &= ~kInStatementCache;
}

void YStmt::FlushStatementCache()
{
    if (!connection_)
        return;
    if (options & kInStatementCache) {
        // The flush releases this statement's server statement with the rest.
        FreeCacheEntry();
        serverNumber = 0;
        state &= ~kPrepared;
    }
    connection_->statementCache.Flush(env_, Conversation(), connection_->Translator(), Log());
}

// --- Literal parameters ------------------------------------------------------------

bool YStmt::AddLiteralParameter(int16_t literalKind, const char* literal)
{
    if (literalTexts.size() >= kMaxLiterals)
        return false;
    YField* field = YMakeLiteralField(literalKind, literal, connection_ ? connection_->Translator() : nullptr);
    if (!field)
        return false;
    if (parameterRecord.SetField(field) == 0) {
        delete field;
        return false;
    }
    literalTexts.push_back(new YString(literal ? literal : ""));
    return true;
}

void YStmt::DropLiteralTexts()
{
    for (YString* literal : literalTexts)
        delete literal;
    literalTexts.clear();
    literalFailure = 0;
}

SQLRETURN YStmt::FillLiteralParameters()
{
    YRecord& record = ParameterRecordInUse();
    int32_t failure = 0;
    std::string line = "(";
    for (size_t i = 0; i < literalTexts.size(); ++i) {
        YField* field = record.Field(static_cast<int16_t>(i + 1));
        if (!field)
            continue;
        int32_t message = YAssignLiteral(*field, literalTexts[i]->Text());
        if (message != 0 && failure == 0)
            failure = message;
        line += (i > 0 ? "," : "") + std::string(literalTexts[i]->Text());
    }
    if (!literalTexts.empty() && connection_ && connection_->settings.logLevel > 3)
        YLogMessage(Log(), "00000", 0, 1, 1, (line + ")").c_str(), this, 1, true);
    literalFailure = failure;
    return failure == 0 ? SQL_SUCCESS : SQL_ERROR;
}
