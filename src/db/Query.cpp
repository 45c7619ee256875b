/*
 * Runs a parameterised statement on its database's connection and keeps the rows it returns in
 * memory, with a current row, fields bound to result columns and signals for views. Parameters are
 * parsed lazily from the text; open() freezes the parsed text and bound values, then reads rows in
 * pages, either whole, by OFFSET, or by keyset after the last sort values seen. Edits, inserts and
 * deletes work on the in-memory rows; post and remove write at once through updateObject's
 * statements, or, with cachedUpdates, mark rows pending until applyUpdates. Each written row
 * records the transaction it was written in, so confirmApplied, returnAppliedToPending and
 * commitUpdates settle it once the outcome is known. Navigation and editing need the query to be
 * open, and checkActive throws otherwise.
 */
#include "Query.h"

#include "Database.h"
#include "Errors.h"
#include "SqlText.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <utility>

namespace korva::db {

namespace {

// fetchMore starts at pageSize and doubles up to this cap. With pageSize 100, open reads 100, then
// pages of 100, 200, 400, 800, 1600, 3200, 5000, 5000 and so on.
constexpr int maxPage = 5000;
// A row written outside any transaction: the server kept it at once.
constexpr quint64 autocommitted = ~quint64(0);

// Only SELECT or WITH statements without a locking clause get wrapped in an outer SELECT with
// LIMIT; any other statement is read whole. The regex runs on the raw text, so the words FOR
// UPDATE inside a literal or comment also make a statement unpageable.
bool pageable(const QString& text) {
    const QString kw = firstKeyword(text);
    if (kw != u"SELECT" && kw != u"WITH") return false;
    static const QRegularExpression lockingClause(QStringLiteral("\\bFOR\\s+(UPDATE|SHARE)\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    return !lockingClause.match(text).hasMatch();
}

// Two nulls are equal, a null and a non-null differ, and otherwise QVariant equality decides. post
// uses this to tell whether an edit really changed anything.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

// Registration and the unregistering in the destructor happen only when a database was given.
Query::Query(Database* database, QObject* parent) : QObject(parent), database_(database) {
    if (database_) database_->registerQuery(this);
}

Query::~Query() {
    if (database_) database_->unregisterQuery(this);
}

// Only the text is stored here; parameters are parsed from it the next time ensureParsed runs.
void Query::setSql(const QString& text) {
    sql_ = text.split(u'\n');
}

void Query::ensureParsed() {
    const QString text = statementText();
    if (text == parsedFrom_ && !parsedText_.isNull()) return;
    ParsedStatement p = parseParameters(text);
    parsedFrom_ = text;
    parsedText_ = p.text;
    paramNames_ = p.names;
    params_.reset(p.names);
}

// Parsing first keeps the list in step with the current text, even right after setSql.
Params& Query::params() {
    ensureParsed();
    return params_;
}

// ---- fields ---------------------------------------------------------------

// Rules and painting ask fields by name for every row: a lookup, not a walk.
Field* Query::findField(const QString& name) const {
    // byName_ holds each column's lower and upper case spelling, so an exact match covers those
    // two and the fallback to lower case covers mixed case such as NomeCliente. byName_ is emptied
    // on open and filled from the first page, so before that nothing is found, even a declared
    // field.
    if (Field* f = byName_.value(name, nullptr)) return f;
    return byName_.value(name.toLower(), nullptr);
}

Field& Query::fieldByName(const QString& name) const {
    if (Field* f = findField(name)) return *f;
    throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

// A field of the same name, in any case, is reused, so Field objects and pointers to them outlive
// reopening; takeColumns gives index -1 to any declared field the result lacks.
Field& Query::declareField(const QString& name) {
    for (auto& f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return *f;
    fields_.push_back(std::make_unique<Field>(this, name));
    return *fields_.back();
}

// ---- open, fetch, close ---------------------------------------------------

void Query::followMaster(Query* master, std::vector<MasterLink> links) {
    // Only stores the link; the master's key reaches the parameters when this query opens, through
    // bindMasterKey.
    master_ = master;
    masterLinks_ = std::move(links);
}

// True while inserting, and also for a posted row still pending as Inserted, which the server may
// not hold yet.
bool Query::newRow() const {
    return state_ == DataSetState::Insert ||
           (current_ >= 0 &&
            rows_[static_cast<size_t>(current_)]->status == UpdateStatus::Inserted);
}

// True when the master's current row is new or one of its linked fields changed since it was read,
// so the key shown differs from the key on the server. False with no master, or a master that is
// closed or has no row.
bool Query::masterKeyUnsaved() const {
    if (!master_ || !master_->active() || master_->recNo() < 0) return false;
    if (master_->newRow()) return true;
    return std::any_of(masterLinks_.begin(), masterLinks_.end(), [this](const MasterLink& l) {
        return master_->fieldByName(l.field).valueChanged();
    });
}

// A new master row binds the typed value; a stored one binds the value as read, the key its
// details are still stored under. When the master has no current row, every linked parameter is
// bound null.
void Query::bindMasterKey() {
    if (!master_) return;
    const bool linha = master_->active() && master_->recNo() >= 0;
    const bool nova = linha && master_->newRow();
    for (const MasterLink& l : masterLinks_) {
        QVariant chave;
        if (linha) {
            const Field& f = master_->fieldByName(l.field);
            chave = nova ? f.value() : f.oldValue();
        }
        paramByName(l.param).setValue(chave);
    }
}

// boundParams must come before the text is saved, since it is what calls ensureParsed. The values
// and text saved here drive every later page, so changing parameters afterwards does not affect
// pages still to come. columns_ and byName_ are emptied so the first page binds the fields again;
// All paging reads everything at once with limit -1.
void Query::open() {
    if (active()) close();
    if (!database_) throw Error(QStringLiteral("Consulta sem banco de dados."));
    fire(beforeOpen);
    bindMasterKey();
    openParams_ = boundParams();
    openText_ = parsedText_;
    choosePaging();
    dbRowsRead_ = 0;
    nextPage_ = pageSize;
    more_ = true;
    rows_.clear();
    deleted_.clear();
    columns_.clear();
    byName_.clear();
    fetchPage(paging_ == Paging::All ? -1 : pageSize);
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    setState(DataSetState::Browse);
    Q_EMIT rowsReset();
    fire(afterOpen);
    fire(afterScroll);
}

// A plain trailing ORDER BY moves outside the statement, completed by the
// row key (keyset pages) or by the whole row (pages by position). The
// statement inside then has no ordering of its own, so the server plans it
// together with the page's limit and the next page's condition.
void Query::choosePaging() {
    // Worked example: "SELECT id, nome FROM cli ORDER BY nome" with orderKey {id} yields pageBase_
    // without the ORDER BY, sort nome then id, and Keyset paging. Without orderKey it stays
    // Offset, sorted by nome then by the row's text. A non-plain ORDER BY, or no ORDER BY and no
    // orderKey, leaves pageBase_ empty, so the whole statement is wrapped and paged by position.
    sort_.clear();
    sortByRow_ = false;
    lastKey_.clear();
    pageBase_.clear();
    if (pageSize <= 0 || !pageable(openText_)) {
        paging_ = Paging::All;
        return;
    }
    paging_ = Paging::Offset;
    const TrailingOrder order = trailingOrderBy(openText_);
    if (order.found && !order.plain) return;
    if (!order.found && orderKey.isEmpty()) return;
    pageBase_ = order.found ? openText_.left(order.start) : openText_;
    // Compares item names so a key column that is already in the ORDER BY is not added a second
    // time.
    auto named = [this](const QString& ref) {
        const QString name = orderItemName(ref);
        return std::any_of(sort_.begin(), sort_.end(),
                           [&](const SortColumn& c) { return orderItemName(c.ref) == name; });
    };
    for (const OrderItem& item : order.items)
        if (!named(item.column)) sort_.push_back({item.column, item.descending});
    if (orderKey.isEmpty()) {
        sortByRow_ = true;
        return;
    }
    for (const QString& key : orderKey)
        if (!named(key)) sort_.push_back({key, false});
    paging_ = Paging::Keyset;
}

// For example, nome descending and then id give "\n ORDER BY nome DESC, id". sortByRow_ appends
// the whole row as text as a final tiebreak between rows equal in the sort columns.
QString Query::orderClause() const {
    QStringList items;
    for (const SortColumn& c : sort_)
        items << (c.descending ? c.ref + QStringLiteral(" DESC") : c.ref);
    if (sortByRow_) items << QStringLiteral("korva_pagina::text");
    return QStringLiteral("\n ORDER BY ") + items.join(QStringLiteral(", "));
}

// With a pageBase_, the WHERE and ORDER BY go outside the subquery aliased korva_pagina; without
// one, the statement keeps its own ordering inside. OFFSET counts server rows read so far. For
// example, Offset paging after 100 rows with limit 200 adds " LIMIT 200 OFFSET 100".
QString Query::pageText(const QString& where, int limit) const {
    QString text;
    if (pageBase_.isEmpty()) {
        text = QStringLiteral("SELECT * FROM (\n%1\n) korva_pagina").arg(openText_);
    } else {
        text = QStringLiteral("SELECT * FROM (\n%1\n) korva_pagina").arg(pageBase_);
        if (!where.isEmpty()) text += QStringLiteral("\n WHERE ") + where;
        text += orderClause();
    }
    if (limit >= 0) text += QStringLiteral(" LIMIT %1").arg(limit);
    if (paging_ == Paging::Offset && dbRowsRead_ > 0)
        text += QStringLiteral(" OFFSET %1").arg(dbRowsRead_);
    return text;
}

// Rows after the last one read, by the sort columns from `from` on: with
// NULLs last when ascending and first when descending, as the server sorts.
QString Query::afterLastRow(size_t from, std::vector<BoundValue>& params, bool nulls) const {
    // Each non-null key value is appended to params and referred to as $n, with n its new size, so
    // the numbers continue after the statement's own parameters.
    const SortColumn& c = sort_[from];
    const std::optional<QByteArray>& v = lastKey_[from];
    const bool last = from + 1 == sort_.size();
    QString value;
    if (v) {
        BoundValue b;
        b.null = false;
        b.data = *v;
        params.push_back(b);
        value = u'$' + QString::number(params.size());
    }
    // The rest is built after this column's value was pushed, so its placeholders take the
    // following numbers; reversing the two steps would misnumber them.
    const QString rest = last ? QString() : afterLastRow(from + 1, params);
    if (!c.descending) {
        // Ascending sorts put NULLs last, so after a null only rows that are also null here and
        // later in the remaining columns follow; on the final column nothing follows, hence FALSE.
        if (!v)
            return last ? QStringLiteral("FALSE")
                        : QStringLiteral("(%1 IS NULL AND %2)").arg(c.ref, rest);
        // With `nulls` false, the column's NULLs are left out; runKeysetPage does this for the
        // lead column and reads those NULLs in a second statement.
        const QString orNull = nulls ? QStringLiteral(" OR %1 IS NULL").arg(c.ref) : QString();
        // For example, with ascending id, last key 7, two statement parameters and nulls true,
        // this gives "(id > $3 OR id IS NULL)".
        if (last) return QStringLiteral("(%1 > %2%3)").arg(c.ref, value, orNull);
        return QStringLiteral("(%1 > %2%3 OR (%1 = %2 AND %4))").arg(c.ref, value, orNull, rest);
    }
    // Descending sorts put NULLs first, so after a null every non-null row follows, as do the
    // remaining nulls that are later in the other columns.
    if (!v) {
        if (last) return QStringLiteral("%1 IS NOT NULL").arg(c.ref);
        return QStringLiteral("(%1 IS NOT NULL OR (%1 IS NULL AND %2))").arg(c.ref, rest);
    }
    if (last) return QStringLiteral("%1 < %2").arg(c.ref, value);
    return QStringLiteral("(%1 < %2 OR (%1 = %2 AND %3))").arg(c.ref, value, rest);
}

// The next page after the last row read. The first column gets a bound the
// server can start an index scan at; the NULLs of that column, which lie
// beyond the bound, are read by a second statement when the first one ends
// before the page is full.
std::vector<Result> Query::runKeysetPage(int limit) {
    // Worked example: with nome ascending, last key 'Ana' and two statement parameters, the
    // condition is "nome >= $3 AND (...)", where $3 is 'Ana' pushed by afterLastRow. The redundant
    // >= gives the server a plain lower bound on the lead column.
    const SortColumn& lead = sort_.front();
    const bool leadNull = !lastKey_.front();
    std::vector<BoundValue> params = openParams_;
    QString where;
    // The last row read had a null lead. The remaining rows are the other nulls that come later in
    // the rest of the key; with a single sort column, no row of the null group follows.
    if (leadNull) {
        where = sort_.size() == 1
                    ? QStringLiteral("FALSE")
                    : QStringLiteral("%1 IS NULL AND %2").arg(lead.ref, afterLastRow(1, params));
    } else {
        const QString rest = afterLastRow(0, params, false);
        // The lead's value is the first parameter afterLastRow added.
        const QString value = u'$' + QString::number(openParams_.size() + 1);
        where = QStringLiteral("%1 %2 %3 AND %4")
                    .arg(lead.ref, lead.descending ? QStringLiteral("<=") : QStringLiteral(">="),
                         value, rest);
    }
    std::vector<Result> out;
    out.push_back(readPage(pageText(where, limit), params));
    // NULLs are still ahead when ascending after a non-null key, or when descending after a null
    // key, because the non-null rows come after the null group in that order.
    const bool nullsFollow = leadNull == lead.descending;
    const int read = out.front().rows();
    // A full first page, or one with no NULL group ahead, needs no second statement.
    if (!nullsFollow || (limit >= 0 && read >= limit)) return out;
    const QString nulls =
        leadNull ? QStringLiteral("%1 IS NOT NULL") : QStringLiteral("%1 IS NULL");
    // The second statement binds only the statement's parameters and fills the rest of the page.
    // For example, limit 100 and 60 rows read ask for 40 rows where nome IS NULL.
    out.push_back(
        readPage(pageText(nulls.arg(lead.ref), limit < 0 ? -1 : limit - read), openParams_));
    return out;
}

// joinOrderAsWritten picks which of the connection's two execution calls runs the page.
Result Query::readPage(const QString& sql, const std::vector<BoundValue>& params) {
    Connection& c = database_->connection();
    return joinOrderAsWritten ? c.execJoinsAsWritten(sql, params) : c.exec(sql, params);
}

// Keyset paging runs like Offset until a page has set lastKey_, so the first page has no WHERE.
std::vector<Result> Query::runPage(int limit) {
    std::vector<Result> out;
    if (paging_ == Paging::All) {
        out.push_back(readPage(openText_, openParams_));
    } else if (paging_ == Paging::Keyset && !lastKey_.empty()) {
        out = runKeysetPage(limit);
    } else {
        out.push_back(readPage(pageText(QString(), limit), openParams_));
    }
    return out;
}

// PostgreSQL stores a varchar(n) length as n + 4, so a type modifier of 64 gives size 60; a
// modifier of 4 or less, such as -1, gives 0.
void Query::takeColumns(const Result& r) {
    for (int c = 0; c < r.columns(); ++c) {
        Field& f = declareField(r.columnName(c));
        int size = r.columnTypmod(c) > 4 ? r.columnTypmod(c) - 4 : 0;
        f.bind(c, fieldTypeOf(r.columnType(c), r.columnTypmod(c)), size);
        columns_.push_back(&f);
        // Lower case for any spelling; upper case too, as the rules write names.
        for (const QString& chave : {f.fieldName().toLower(), f.fieldName().toUpper()})
            if (!byName_.contains(chave))
                byName_.insert(chave, &f); // a repeated name: its first column
    }
    // Declared fields that the result does not return get index -1.
    for (auto& f : fields_)
        if (std::find(columns_.begin(), columns_.end(), f.get()) == columns_.end()) f->index_ = -1;
}

// The sort columns among the result's, by the name the server gives them.
bool Query::findSortColumns(const Result& r) {
    // A sort item that is missing from the result, or that names two result columns, returns
    // false; fetchPage then pages by position.
    for (SortColumn& s : sort_) {
        const QString name = orderItemName(s.ref);
        s.column = -1;
        for (int c = 0; c < r.columns(); ++c) {
            if (r.columnName(c) != name) continue;
            if (s.column >= 0) return false; // two columns of that name
            s.column = c;
        }
        if (s.column < 0) return false;
    }
    return true;
}

// The last row's sort values as the server wrote them, so that they compare
// back exactly (no rounding of numbers or times on the way).
void Query::rememberLastKey(const Result& r) {
    // An empty result keeps the previous key. A null sort value is stored as nullopt, which
    // afterLastRow turns into IS NULL conditions.
    const int last = r.rows() - 1;
    if (last < 0) return;
    lastKey_.assign(sort_.size(), std::nullopt);
    for (size_t k = 0; k < sort_.size(); ++k)
        if (!r.isNull(last, sort_[k].column))
            lastKey_[k] =
                QByteArray(r.text(last, sort_[k].column), r.length(last, sort_[k].column));
}

// A row this query inserted and that was written meanwhile comes again from
// the server when the pages reach it: it is shown once, where it was added.
void Query::dropLocalDuplicates(std::vector<std::unique_ptr<Row>>& page) const {
    // Works only when every orderKey column is a field, and it compares values after coercion to
    // each column's type. A null value becomes "\x01" and the parts are joined by a NUL character.
    // For example, a row appended locally with id 42 drops the server's copy of id 42 when a later
    // page brings it.
    if (orderKey.isEmpty()) return;
    std::vector<int> keys;
    for (const QString& k : orderKey)
        if (const Field* f = findField(k)) keys.push_back(f->index());
    if (keys.size() != static_cast<size_t>(orderKey.size())) return;
    auto signature = [&](const Row& row) {
        QStringList parts;
        for (int c : keys) {
            const QVariant v = coerce(columns_[static_cast<size_t>(c)]->dataType(),
                                      row.values[static_cast<size_t>(c)]);
            parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
        }
        return parts.join(QChar(0));
    };
    QSet<QString> local;
    for (const auto& r : rows_)
        if (r->local) local.insert(signature(*r));
    if (local.isEmpty()) return;
    std::erase_if(page, [&](const auto& r) { return local.contains(signature(*r)); });
}

// After all rows are read, more_ is false and no statement runs.
void Query::fetchPage(int limit) {
    if (!more_) return;
    std::vector<Result> results;
    try {
        results = runPage(limit);
    } catch (const DbError& e) {
        // An ordering that only reads inside the statement (a column it does
        // not return, or returns twice): the statement keeps its own, paged
        // by position.
        static const QStringList naming = {QStringLiteral("42703"), QStringLiteral("42702"),
                                           QStringLiteral("42P10"), QStringLiteral("42883")};
        // Falls back only on the first page of a statement paged outside its own ordering, and
        // only on PostgreSQL's undefined column, ambiguous column, invalid column reference or
        // undefined function errors. The retry wraps the whole statement; any other failure
        // propagates.
        if (pageBase_.isEmpty() || dbRowsRead_ > 0 || !naming.contains(e.sqlState())) throw;
        paging_ = Paging::Offset;
        pageBase_.clear();
        sort_.clear();
        sortByRow_ = false;
        results = runPage(limit);
    }
    // columns_ is emptied only by open, so the first page's columns bind the fields for the whole
    // open.
    if (columns_.empty()) takeColumns(results.front());
    // The outer ordering and pageBase_ stay in place, so the rows keep the same order, read by
    // OFFSET.
    if (paging_ == Paging::Keyset && lastKey_.empty() && !findSortColumns(results.front())) {
        paging_ = Paging::Offset; // a key the result does not tell apart: by position, same order
    }
    int n = 0;
    std::vector<std::unique_ptr<Row>> page;
    const int width = static_cast<int>(columns_.size());
    for (const Result& r : results) {
        n += r.rows();
        for (int i = 0; i < r.rows(); ++i) {
            auto row = std::make_unique<Row>();
            row->values.resize(static_cast<size_t>(width));
            for (int c = 0; c < width; ++c) {
                // Null cells keep the default null QVariant; the rest are parsed from the server's
                // text by the column type.
                if (!r.isNull(i, c))
                    row->values[static_cast<size_t>(c)] = valueFromText(
                        columns_[static_cast<size_t>(c)]->dataType(), r.text(i, c), r.length(i, c));
            }
            page.push_back(std::move(row));
        }
        // Taken per result, so with a second statement for NULLs the key comes from the last
        // result that returned rows.
        if (paging_ == Paging::Keyset) rememberLastKey(r);
    }
    // Counted before local duplicates are dropped, so OFFSET stays in server positions.
    dbRowsRead_ += n;
    // Only a full page suggests more rows. For example, 200 rows with pages of 100 need a third
    // read that returns 0 rows to end.
    more_ = paging_ != Paging::All && limit >= 0 && n == limit;
    dropLocalDuplicates(page);
    const int first = static_cast<int>(rows_.size());
    for (auto& row : page)
        rows_.push_back(std::move(row));
    // Counts rows actually added after duplicates were dropped. A page read while the state is
    // Inactive emits no insertion signal.
    const int added = fetchedCount() - first;
    if (added > 0 && state_ != DataSetState::Inactive)
        Q_EMIT rowsInserted(first, first + added - 1);
}

// A page can add nothing when all its rows were local duplicates, so reading continues, with
// doubling page sizes, until rows arrive or the server runs out.
int Query::fetchMore() {
    checkActive();
    if (!more_) return 0;
    const int before = fetchedCount();
    // Rows dropped as already shown leave a page short: read on until one adds.
    while (more_ && fetchedCount() == before) {
        fetchPage(nextPage_);
        nextPage_ = std::min(nextPage_ * 2, maxPage);
    }
    // A cursor left at eof on the old last row is no longer at the end once rows follow it.
    if (eof_ && fetchedCount() > before && current_ == before - 1) eof_ = false;
    return fetchedCount() - before;
}

// Limit -1 reads everything still unread, continuing after the rows already read by offset or
// keyset.
void Query::fetchAll() {
    checkActive();
    fetchPage(-1);
    more_ = false;
}

// The callback gets the count fetched so far; returning false stops reading and returns false,
// with more_ still set.
bool Query::fetchAll(const std::function<bool(int)>& continua) {
    checkActive();
    while (more_) {
        fetchMore();
        if (more_ && !continua(fetchedCount())) return false;
    }
    return true;
}

// Reads every page first, so on a large result this costs the whole read.
int Query::recordCount() {
    checkActive();
    fetchAll();
    return fetchedCount();
}

// Once All paging has read everything, the number of rows read is the answer. Otherwise a count(*)
// over the statement, without the outer ordering, runs with the open parameters. It counts server
// rows, so local inserts and deletes are not reflected.
qlonglong Query::serverRowCount() {
    checkActive();
    if (paging_ == Paging::All && !more_) return dbRowsRead_;
    const QString base = pageBase_.isEmpty() ? openText_ : pageBase_;
    Result r = readPage(QStringLiteral("SELECT count(*) FROM (\n%1\n) korva_pagina").arg(base),
                        openParams_);
    return QByteArray(r.text(0, 0)).toLongLong();
}

// Dropping rows_ and deleted_ discards cached updates not yet applied; columns_ and the fields
// remain until the next open.
void Query::close() {
    if (!active()) return;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    fire(beforeClose);
    rows_.clear();
    deleted_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    more_ = false;
    setState(DataSetState::Inactive);
    Q_EMIT rowsReset();
    fire(afterClose);
}

// The statement's parameters in their positions, as the server takes them.
std::vector<BoundValue> Query::boundParams() {
    // Values are ordered as paramNames_ lists them, each converted to its declared type when one
    // is set.
    ensureParsed();
    std::vector<BoundValue> bound;
    for (const QString& name : paramNames_)
        bound.push_back(bindValue(params_.byName(name).boundValue()));
    return bound;
}

// Runs the parsed text directly: no paging and no rows kept, only the affected count.
qlonglong Query::execSQL() {
    if (!database_) throw Error(QStringLiteral("Consulta sem banco de dados."));
    const std::vector<BoundValue> bound = boundParams();
    Result r = database_->connection().exec(parsedText_, bound);
    rowsAffected_ = r.rowsAffected();
    return rowsAffected_;
}

void Query::checkStatement() {
    if (!database_) throw Error(QStringLiteral("Consulta sem banco de dados."));
    const std::vector<BoundValue> bound = boundParams();
    database_->connection().check(parsedText_, bound);
}

void Query::checkActive() const {
    if (!active()) throw Error(QStringLiteral("A consulta não está aberta."));
}

// Emits stateChanged only when the state actually changes.
void Query::setState(DataSetState s) {
    if (state_ == s) return;
    state_ = s;
    Q_EMIT stateChanged();
}

// ---- values ---------------------------------------------------------------

QVariant Query::currentValue(int column) const {
    // Null when there is no current row, for example on an empty result.
    if (current_ < 0 || current_ >= fetchedCount()) return {};
    return rows_[static_cast<size_t>(current_)]->values[static_cast<size_t>(column)];
}

QVariant Query::startValue(int column) const {
    // While inserting, these are the values the row had right after afterInsert, including
    // defaults set by its handlers.
    if (state_ == DataSetState::Insert) {
        const auto c = static_cast<size_t>(column);
        return c < editSnapshot_.size() ? editSnapshot_[c] : QVariant();
    }
    return originalValue(column);
}

QVariant Query::originalValue(int column) const {
    if (current_ < 0 || current_ >= fetchedCount()) return {};
    const Row& row = *rows_[static_cast<size_t>(current_)];
    // A new row has no original values. A row never edited has no copy, so its current values are
    // the original.
    if (row.status == UpdateStatus::Inserted || state_ == DataSetState::Insert) return {};
    if (row.original) return (*row.original)[static_cast<size_t>(column)];
    return row.values[static_cast<size_t>(column)];
}

void Query::setCurrentValue(Field& field, const QVariant& value) {
    // Writing a field outside Edit or Insert throws, naming the field.
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw Error(
            QStringLiteral("O registro não está em edição (campo '%1').").arg(field.fieldName()));
    Row& row = *rows_[static_cast<size_t>(current_)];
    row.values[static_cast<size_t>(field.index())] = value;
    // Large-object fields are flagged as modified explicitly here.
    if (field.isLargeObject()) field.setModified(true);
    Q_EMIT fieldChanged(&field);
    Q_EMIT rowChanged(current_);
    // onChange runs last, after the value is stored and both signals are emitted, so it reads the
    // new value.
    if (field.onChange) field.onChange(field);
}

QVariant Query::valueAt(int row, int column) const {
    // Indexes out of range in either direction give null rather than throwing.
    if (row < 0 || row >= fetchedCount() || column < 0 || column >= fieldCount()) return {};
    return rows_[static_cast<size_t>(row)]->values[static_cast<size_t>(column)];
}

UpdateStatus Query::updateStatusAt(int row) const {
    // Out-of-range rows, including -1 when there is no current row, count as Unmodified.
    if (row < 0 || row >= fetchedCount()) return UpdateStatus::Unmodified;
    return rows_[static_cast<size_t>(row)]->status;
}

UpdateStatus Query::updateStatus() const {
    return updateStatusAt(current_);
}

// ---- navigation -----------------------------------------------------------

void Query::checkBrowse() {
    // A pending edit is posted before any move; if post throws, the move does not happen.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
}

void Query::scrolled(int previous) {
    if (current_ != previous) {
        Q_EMIT currentChanged();
        fire(afterScroll);
    }
}

// Pages are fetched until the index exists or the server runs out. Example: 10 rows, none more,
// moveTo(15) leaves the cursor on row 9 with eof set and returns false; moveTo(-1) stays on row 0
// with bof set.
bool Query::moveTo(int index) {
    checkActive();
    checkBrowse();
    while (index >= fetchedCount() && more_)
        fetchMore();
    const int previous = current_;
    // beforeScroll fires for any different index, even when the move then clamps back to the same
    // row.
    if (index != current_) fire(beforeScroll);
    if (rows_.empty()) {
        eof_ = bof_ = true;
        return false;
    }
    bof_ = index < 0;
    eof_ = index >= fetchedCount();
    current_ = std::clamp(index, 0, fetchedCount() - 1);
    scrolled(previous);
    return !bof_ && !eof_;
}

void Query::first() {
    moveTo(0);
    // first() reports bof while sitting on row 0, and eof only on an empty result.
    bof_ = true;
    eof_ = rows_.empty();
}

void Query::last() {
    checkActive();
    checkBrowse();
    fetchAll();
    moveTo(fetchedCount() - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

void Query::next() {
    checkActive();
    checkBrowse();
    // At the last row, next() sets eof without moving or firing scroll events.
    if (current_ + 1 >= fetchedCount() && more_) fetchMore();
    if (current_ + 1 >= fetchedCount()) {
        eof_ = true;
        return;
    }
    moveTo(current_ + 1);
}

void Query::prior() {
    checkActive();
    checkBrowse();
    // At row 0 or with no row, prior() only sets bof.
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    moveTo(current_ - 1);
}

// Unknown field names throw. Missing values compare as null, and null matches only null. Strings
// compare with `cs`; other types compare by equality after coercion to the column type. Unmatched
// fetched rows are not scanned again after each extra page arrives.
bool Query::locate(const QStringList& fieldNames, const QVariantList& values,
                   Qt::CaseSensitivity cs) {
    checkActive();
    checkBrowse();
    std::vector<int> cols;
    for (const QString& n : fieldNames)
        cols.push_back(fieldByName(n).index());
    auto matches = [&](const Row& row) {
        for (size_t k = 0; k < cols.size(); ++k) {
            const QVariant& v = row.values[static_cast<size_t>(cols[k])];
            const QVariant want = coerce(columns_[static_cast<size_t>(cols[k])]->dataType(),
                                         values.value(static_cast<qsizetype>(k)));
            if (v.isNull() || want.isNull()) {
                if (v.isNull() != want.isNull()) return false;
                continue;
            }
            if (v.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString) {
                if (v.toString().compare(want.toString(), cs) != 0) return false;
            } else if (v != want) {
                return false;
            }
        }
        return true;
    };
    int i = 0;
    for (;;) {
        for (; i < fetchedCount(); ++i) {
            if (matches(*rows_[static_cast<size_t>(i)])) {
                moveTo(i);
                return true;
            }
        }
        if (!more_ || fetchMore() == 0) return false;
    }
}

// ---- editing --------------------------------------------------------------

std::vector<QVariant> Query::freshRow() const {
    // A new row starts with every column null.
    return std::vector<QVariant>(columns_.size());
}

void Query::edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    // Editing an empty result starts an insert instead.
    if (rows_.empty()) {
        insert();
        return;
    }
    fire(beforeEdit);
    Row& row = *rows_[static_cast<size_t>(current_)];
    editSnapshot_ = row.values;
    // The original copy is taken only once, from an unmodified row, so repeated edits of a pending
    // row keep the first values; OLD_ parameters in applyRow read them.
    if (!row.original && row.status == UpdateStatus::Unmodified)
        row.original = std::make_unique<std::vector<QVariant>>(row.values);
    for (Field* f : columns_)
        f->setModified(false);
    setState(DataSetState::Edit);
    fire(afterEdit);
}

void Query::insertAt(int position) {
    checkActive();
    checkBrowse();
    fire(beforeInsert);
    // Remembered so that cancel returns to the row that was current before the insert.
    beforeInsert_ = current_;
    auto row = std::make_unique<Row>();
    row->values = freshRow();
    row->local = true;
    // Clamped so that any position, out of range included, lands between 0 and the number of
    // fetched rows.
    position = std::clamp(position, 0, fetchedCount());
    rows_.insert(rows_.begin() + position, std::move(row));
    current_ = position;
    eof_ = bof_ = false;
    for (Field* f : columns_)
        f->setModified(false);
    Q_EMIT rowsInserted(position, position);
    setState(DataSetState::Insert);
    Q_EMIT currentChanged();
    fire(afterInsert);
    // afterInsert handlers may post or cancel, so the snapshot is taken only if the insert is
    // still going on.
    if (state_ == DataSetState::Insert && current_ >= 0)
        editSnapshot_ = rows_[static_cast<size_t>(current_)]->values;
}

void Query::insert() {
    insertAt(current_ < 0 ? 0 : current_);
}
void Query::append() {
    insertAt(fetchedCount());
}

void Query::markPending(Row& row, UpdateStatus status) {
    // The sequence is set only on a row's first change, so applyUpdates replays in order of first
    // change. For example, A edited (1), then B (2), then A again keeps 1.
    if (row.status == UpdateStatus::Unmodified) row.sequence = ++sequence_;
    row.status = status;
    row.appliedIn = 0;
}

void Query::post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // When postRecusado_ comes back true after updateRecord's handlers run, post stops without an
    // error message.
    postRecusado_ = false;
    Q_EMIT updateRecord();
    if (std::exchange(postRecusado_, false)) throw SilentAbort();
    fire(beforePost);
    Row& row = *rows_[static_cast<size_t>(current_)];
    const bool inserting = state_ == DataSetState::Insert;
    // An edit whose values all equal the original counts as no change and writes nothing.
    bool changed = inserting || row.status != UpdateStatus::Unmodified;
    if (!changed && row.original) {
        for (size_t c = 0; c < row.values.size() && !changed; ++c)
            changed = !sameValue(row.values[c], (*row.original)[c]);
    }
    if (changed) {
        const UpdateStatus previous = row.status;
        const quint64 previousSequence = row.sequence;
        // A pending insert edited again stays an insert.
        markPending(row, inserting || previous == UpdateStatus::Inserted ? UpdateStatus::Inserted
                                                                         : UpdateStatus::Modified);
        if (!cachedUpdates) {
            try {
                applyRow(row);
            } catch (...) {
                row.status = previous;
                row.sequence = previousSequence;
                throw;
            }
            row.status = UpdateStatus::Unmodified;
            row.appliedIn = 0;
            row.original.reset();
        }
    } else {
        row.original.reset();
    }
    editSnapshot_.clear();
    for (Field* f : columns_)
        f->setModified(false);
    setState(DataSetState::Browse);
    Q_EMIT rowChanged(current_);
    fire(afterPost);
}

void Query::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    fire(beforeCancel);
    const int previous = current_;
    // state_ is set to Browse before rowsRemoved, without a signal, because a grid reacting to the
    // removal may move the cursor.
    if (state_ == DataSetState::Insert) {
        rows_.erase(rows_.begin() + current_);
        // Returns to the row that was current before the insert, or to the inserted position,
        // clamped to the remaining rows.
        const int back = beforeInsert_ >= 0 ? beforeInsert_ : current_;
        current_ = rows_.empty() ? -1 : std::clamp(back, 0, fetchedCount() - 1);
        // A grid hearing of the removal may move to another row: the query
        // must already be in browse on a row that exists.
        state_ = DataSetState::Browse;
        Q_EMIT rowsRemoved(previous, previous);
    } else {
        Row& row = *rows_[static_cast<size_t>(current_)];
        row.values = editSnapshot_;
        // An unmodified row drops its original copy, since after the values are restored it
        // matches them.
        if (row.status == UpdateStatus::Unmodified) row.original.reset();
        Q_EMIT rowChanged(current_);
    }
    editSnapshot_.clear();
    for (Field* f : columns_)
        f->setModified(false);
    eof_ = bof_ = rows_.empty();
    state_ = DataSetState::Browse;
    // stateChanged and currentChanged are always emitted here, since the state was set directly.
    Q_EMIT stateChanged();
    Q_EMIT currentChanged();
    fire(afterCancel);
}

void Query::remove() {
    checkActive();
    // Removing a row still being inserted only cancels the insert.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::Edit) cancel();
    if (rows_.empty()) throw Error(QStringLiteral("Não há registro para excluir."));
    fire(beforeDelete);
    const int at = current_;
    auto& slot = rows_[static_cast<size_t>(at)];
    // Without cached updates the delete is written immediately, and an exception from applyRow
    // stops remove before the row leaves the list.
    if (!cachedUpdates) {
        markPending(*slot, UpdateStatus::Deleted);
        applyRow(*slot);
    } else if (!(slot->status == UpdateStatus::Inserted && !written(*slot))) {
        if (!slot->original) slot->original = std::make_unique<std::vector<QVariant>>(slot->values);
        markPending(*slot, UpdateStatus::Deleted);
        slot->deletedAt = at;
        deleted_.push_back(std::move(slot));
    }
    rows_.erase(rows_.begin() + at);
    Q_EMIT rowsRemoved(at, at);
    current_ = rows_.empty() ? -1 : std::min(at, fetchedCount() - 1);
    eof_ = bof_ = rows_.empty();
    Q_EMIT currentChanged();
    fire(afterDelete);
    fire(afterScroll);
}

void Query::overwriteCurrentRow(const QVariantList& values) {
    checkActive();
    if (current_ < 0) return;
    Row& row = *rows_[static_cast<size_t>(current_)];
    // Extra values are ignored, and missing ones leave their columns as they are. The state and
    // status stay the same.
    for (int c = 0; c < fieldCount() && c < values.size(); ++c)
        row.values[static_cast<size_t>(c)] =
            coerce(columns_[static_cast<size_t>(c)]->dataType(), values[c]);
    // An unmodified row takes the new values as its base, so no original copy remains.
    if (row.status == UpdateStatus::Unmodified) row.original.reset();
    Q_EMIT rowChanged(current_);
    Q_EMIT currentChanged();
}

// ---- cached updates -------------------------------------------------------

bool Query::updatesPending() const {
    if (!deleted_.empty()) return true;
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const auto& r) { return r->status != UpdateStatus::Unmodified; });
}

void Query::applyRow(Row& row) {
    // Throws when there is no updateObject.
    if (!updateObject) throw Error(QStringLiteral("Consulta sem instruções de atualização."));
    UpdateKind kind = UpdateKind::Modify;
    if (row.status == UpdateStatus::Inserted) kind = UpdateKind::Insert;
    if (row.status == UpdateStatus::Deleted) kind = UpdateKind::Delete;
    const QString text = updateObject->statement(kind).join(u'\n');
    auto marksWritten = [this, &row] {
        const quint64 t = database_->transactionId();
        row.appliedIn = t != 0 ? t : autocommitted;
    };
    // An empty statement for this kind counts as written, without touching the server.
    if (text.trimmed().isEmpty()) {
        marksWritten();
        return;
    }
    const ParsedStatement p = parseParameters(text);
    std::vector<BoundValue> bound;
    bound.reserve(static_cast<size_t>(p.names.size()));
    // Worked example: "UPDATE t SET nome = :nome WHERE id = :OLD_id" binds nome from the current
    // values and id from the original copy, or from the current values when no copy exists. NEW_
    // and unprefixed names both take current values.
    for (const QString& name : p.names) {
        bool old = name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
        QString fieldName = name;
        if (old || name.startsWith(QStringLiteral("NEW_"), Qt::CaseInsensitive))
            fieldName = name.mid(4);
        Field* f = findField(fieldName);
        if (!f && old) { // a column whose name really starts with OLD_
            f = findField(name);
            old = false;
        }
        if (!f) throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
        const auto c = static_cast<size_t>(f->index());
        const QVariant& v =
            old ? (row.original ? (*row.original)[c] : row.values[c]) : row.values[c];
        bound.push_back(bindValue(v));
    }
    Result r = [&] {
        try {
            return database_->connection().exec(p.text, bound);
        } catch (DbError& e) {
            if (!e.dataSet()) e.setDataSet(this);
            throw;
        }
    }();
    // Inserts are not checked for rows affected; updates and deletes that found no row throw
    // before the row is marked written.
    if (kind == UpdateKind::Modify && r.rowsAffected() == 0)
        throw Error(QStringLiteral("O registro não foi encontrado para alteração: foi excluído ou "
                                   "alterado por outro usuário. Nada foi gravado."));
    // A delete that found nothing would take the row off the list while it
    // stays on the server (changed by another user meanwhile).
    if (kind == UpdateKind::Delete && r.rowsAffected() == 0)
        throw Error(QStringLiteral("O registro não foi encontrado para exclusão: foi excluído ou "
                                   "alterado por outro usuário. Nada foi excluído."));
    // appliedIn holds the transaction id, or the autocommitted marker outside a transaction.
    marksWritten();
}

bool Query::written(const Row& row) const {
    // Counts as written when applied without a transaction, or in the transaction that is open
    // now; zero means not yet written.
    if (row.appliedIn == 0) return false;
    return row.appliedIn == autocommitted ||
           (database_ && row.appliedIn == database_->transactionId());
}

// Rows already written in the current transaction are skipped, so a retry after a failure partway
// through does not write them twice. They remain pending until commitUpdates or confirmApplied.
void Query::applyUpdates() {
    checkActive();
    checkBrowse();
    std::vector<Row*> pending;
    for (auto& r : rows_)
        if (r->status != UpdateStatus::Unmodified && !written(*r)) pending.push_back(r.get());
    for (auto& r : deleted_)
        if (!written(*r)) pending.push_back(r.get());
    // Sorting by sequence replays changes in the order they were first made, deletes included.
    std::sort(pending.begin(), pending.end(),
              [](Row* a, Row* b) { return a->sequence < b->sequence; });
    for (Row* r : pending)
        applyRow(*r);
}

void Query::applyCurrentRow() {
    checkActive();
    if (current_ < 0) return;
    Row& row = *rows_[static_cast<size_t>(current_)];
    if (row.status == UpdateStatus::Unmodified) return;
    applyRow(row);
    // Inside a transaction the row stays pending and marked written, so a later commit or rollback
    // decides its fate.
    if (!database_->inTransaction()) {
        row.status = UpdateStatus::Unmodified;
        row.appliedIn = 0;
        row.original.reset();
    }
}

void Query::commitUpdates() {
    // Every row becomes a plain row, and every kept delete is forgotten, whether or not it was
    // written.
    for (auto& r : rows_) {
        r->status = UpdateStatus::Unmodified;
        r->appliedIn = 0;
        r->original.reset();
    }
    deleted_.clear();
}

// `transaction` committed: the rows it wrote are plain rows again.
void Query::confirmApplied(quint64 transaction) {
    auto confirmado = [transaction](const Row& r) {
        // Rows written outside a transaction are confirmed along with those of `transaction`.
        return r.appliedIn != 0 && (r.appliedIn == transaction || r.appliedIn == autocommitted);
    };
    for (auto& r : rows_) {
        if (!confirmado(*r)) continue;
        r->status = UpdateStatus::Unmodified;
        r->appliedIn = 0;
        r->original.reset();
    }
    std::erase_if(deleted_, [&](const auto& r) { return confirmado(*r); });
}

// The transaction ended without a commit: what it wrote is to be written again.
void Query::returnAppliedToPending() {
    for (auto& r : rows_)
        if (r->appliedIn != autocommitted) r->appliedIn = 0;
    for (auto& r : deleted_)
        if (r->appliedIn != autocommitted) r->appliedIn = 0;
}

void Query::cancelUpdates() {
    if (!active()) return;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    // Walks backwards so that erasing an inserted row does not shift rows still to be visited.
    for (size_t i = rows_.size(); i-- > 0;) {
        Row& r = *rows_[i];
        if (r.status == UpdateStatus::Inserted) {
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (r.original) r.values = *r.original;
        r.original.reset();
        r.status = UpdateStatus::Unmodified;
        r.appliedIn = 0;
    }
    // Deleted rows go back in ascending order of their recorded positions, each clamped to the
    // list; remove always gave them an original copy, which becomes their values.
    std::sort(deleted_.begin(), deleted_.end(),
              [](const auto& a, const auto& b) { return a->deletedAt < b->deletedAt; });
    for (auto& r : deleted_) {
        const int at = std::clamp(r->deletedAt, 0, fetchedCount());
        r->values = *r->original;
        r->original.reset();
        r->status = UpdateStatus::Unmodified;
        r->appliedIn = 0;
        rows_.insert(rows_.begin() + at, std::move(r));
    }
    deleted_.clear();
    // The cursor is clamped to the restored list, and rowsReset tells views to reload it whole.
    current_ = rows_.empty() ? -1 : std::clamp(current_, 0, fetchedCount() - 1);
    eof_ = bof_ = rows_.empty();
    Q_EMIT rowsReset();
    Q_EMIT currentChanged();
}

// ---- update object, data source -------------------------------------------

const QStringList& UpdateSql::statement(UpdateKind kind) const {
    // Every kind other than Insert and Delete uses the modify statement.
    switch (kind) {
    case UpdateKind::Insert:
        return insertSql;
    case UpdateKind::Delete:
        return deleteSql;
    default:
        return modifySql;
    }
}

DataSource::DataSource(Query* dataSet, QObject* parent) : QObject(parent), dataSet_(dataSet) {
}

void DataSource::setDataSet(Query* q) {
    // Setting the same query again emits nothing.
    if (q == dataSet_) return;
    dataSet_ = q;
    Q_EMIT dataSetChanged();
}

} // namespace korva::db
