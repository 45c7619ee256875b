#pragma once

#include "Connection.h"
#include "Field.h"
#include "Params.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::db {

class Database;
class UpdateSql;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

// A statement with named parameters, its rows and their cached changes.
//
// Rows are fetched in pages: open() reads the first page only and the rest
// comes as the caller moves on (or a grid asks), each page by its own short
// statement, so no cursor stays open between statements on the shared
// connection. Changes are cached in memory and written by the update object
// (applyUpdates) inside whatever transaction the caller has open; commitUpdates
// forgets them after the commit.
//
// Pages follow one total order, so they never skip or repeat a row. When the
// statement ends with an ORDER BY of plain column names, the pages sort by it
// outside the statement, followed by `orderKey` (the next page then starts
// after the last row's values: rows added or removed meanwhile, here or by
// another session, do not shift it) or, without a key, by the whole row.
// Other statements are paged by position in their own order.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Database* database, QObject* parent = nullptr);
    ~Query() override;

    Database* database() const { return database_; }

    // The statement as lines, as the suite's rules edit it (marker lines).
    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QString& text);
    QString statementText() const { return sql_.join(u'\n'); }

    Params& params();
    Param& paramByName(const QString& name) { return params().byName(name); }

    bool cachedUpdates = true;
    UpdateSql* updateObject = nullptr;
    // Rows read by open() and by each later page; 0 reads everything at once.
    int pageSize = 100;
    // Columns that tell every row apart, appended to an ordering the windows
    // write: rows of equal values then come in one order on every page.
    QStringList orderKey;
    // Wide lists over many small code tables: planned with the joins in the
    // order the statement writes them (see Connection::execJoinsAsWritten).
    bool joinOrderAsWritten = false;

    // A child list: at every open its parameters take the key of `master`'s
    // current row as the server holds it (a key typed over an existing row's
    // reads the rows still under the saved key; a new row's typed key is its
    // key), never a value bound once when a window opened.
    struct MasterLink {
        QString param;
        QString field;
    };
    void followMaster(Query* master, std::vector<MasterLink> links);
    Query* master() const { return master_; }
    // The master row is not on the server under the key a child would take:
    // new and not yet written, or its key changed and not saved.
    bool masterKeyUnsaved() const;

    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    // Runs a statement that returns no rows; returns the rows it touched.
    qlonglong execSQL();
    // Has the server check the statement with the current parameters (names,
    // types, literals) without planning or running it.
    void checkStatement();
    qlonglong rowsAffected() const { return rowsAffected_; }

    // Fields. Declared fields keep their settings across opens.
    int fieldCount() const { return static_cast<int>(columns_.size()); }
    Field& field(int index) const { return *columns_.at(static_cast<size_t>(index)); }
    Field& fieldByName(const QString& name) const; // throws Error when absent
    Field* findField(const QString& name) const;
    Field& declareField(const QString& name);

    // Navigation over the rows fetched so far (fetching more when needed).
    int recNo() const { return current_; } // 0-based, -1 when there is no row
    bool moveTo(int index);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return rows_.empty(); }
    bool locate(const QStringList& fieldNames, const QVariantList& values,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);

    int fetchedCount() const { return static_cast<int>(rows_.size()); }
    bool canFetchMore() const { return more_; }
    int fetchMore(); // next page; returns rows added
    void fetchAll();
    // Reads the rest in pages, telling after each how many rows are read;
    // `continua` returning false stops (the rows read so far stay). Returns
    // whether every row was read.
    bool fetchAll(const std::function<bool(int lidas)>& continua);
    int recordCount(); // fetches every row first
    // The number of rows the open statement returns, counted by the server
    // (reads no row; rows cached here but not yet written are not counted).
    qlonglong serverRowCount();

    // Random access for grids, without moving the current row.
    QVariant valueAt(int row, int column) const;
    UpdateStatus updateStatusAt(int row) const;

    // Editing.
    DataSetState state() const { return state_; }
    void edit();
    void insert(); // before the current row
    void append(); // after the rows fetched so far
    void post();
    void cancel();
    void remove(); // deletes the current row
    UpdateStatus updateStatus() const;
    // What a column of the current row held when its edit began: for a row
    // being inserted, as the insert's defaults (afterInsert) left it, so that
    // only what was typed since counts as a change; otherwise as read.
    QVariant startValue(int column) const;

    // Cached updates.
    bool updatesPending() const;
    void applyUpdates();    // writes pending rows not yet written in this transaction
    void applyCurrentRow(); // writes the current row now
    void commitUpdates();   // forgets the written changes (all pending ones)
    void cancelUpdates();   // undoes every cached change
    // A bound control whose typed text the field refused (while the post asked
    // for it through updateRecord) stops that post: it ends in a silent abort,
    // the control having shown its message.
    void recusaPost() { postRecusado_ = true; }

    // Puts values the database computed into the current row, by position,
    // without sending anything or marking the row changed.
    void overwriteCurrentRow(const QVariantList& values);

    using Event = std::function<void(Query&)>;
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;

Q_SIGNALS:
    // Before a post: bound controls write what is typed but not yet in the row.
    void updateRecord();
    void stateChanged();
    void currentChanged();
    void fieldChanged(korva::db::Field* field);
    void rowsReset();
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);

private:
    friend class Database;
    friend class Field;

    struct Row {
        std::vector<QVariant> values;
        std::unique_ptr<std::vector<QVariant>> original; // as read, once changed
        UpdateStatus status = UpdateStatus::Unmodified;
        // The transaction that wrote it (0: not written); it counts as written
        // only while that transaction is open, or for good when none was.
        quint64 appliedIn = 0;
        bool local = false;   // inserted here, not read from the server
        quint64 sequence = 0; // order of the first change
        int deletedAt = -1;
    };

    enum class Paging { All, Offset, Keyset };
    struct SortColumn {
        QString ref; // as the statement writes it
        bool descending = false;
        int column = -1;
    };

    QVariant currentValue(int column) const;
    QVariant originalValue(int column) const;
    void setCurrentValue(Field& field, const QVariant& value);

    void ensureParsed();
    void bindMasterKey();
    bool newRow() const;
    std::vector<BoundValue> boundParams();
    void choosePaging();
    void fetchPage(int limit); // limit < 0: the rest
    Result readPage(const QString& sql, const std::vector<BoundValue>& params);
    std::vector<Result> runPage(int limit);
    std::vector<Result> runKeysetPage(int limit);
    QString pageText(const QString& where, int limit) const;
    QString orderClause() const;
    QString afterLastRow(size_t from, std::vector<BoundValue>& params, bool nulls = true) const;
    void takeColumns(const Result& r);
    bool findSortColumns(const Result& r);
    void rememberLastKey(const Result& r);
    void dropLocalDuplicates(std::vector<std::unique_ptr<Row>>& page) const;
    void bindColumns();
    void checkActive() const;
    void checkBrowse();
    void scrolled(int previous);
    void fire(const Event& e) {
        if (e) e(*this);
    }
    void setState(DataSetState s);
    void insertAt(int position);
    void applyRow(Row& row);
    bool written(const Row& row) const;
    void markPending(Row& row, UpdateStatus status);
    void returnAppliedToPending();
    void confirmApplied(quint64 transaction);
    std::vector<QVariant> freshRow() const;

    Database* database_;
    QPointer<Query> master_;
    std::vector<MasterLink> masterLinks_;
    QStringList sql_;
    QString parsedFrom_;
    QString parsedText_;
    Params params_;
    QStringList paramNames_;

    // The statement of the open rows and its bound values, kept for later pages.
    QString openText_;
    std::vector<BoundValue> openParams_;
    Paging paging_ = Paging::All;
    QString pageBase_;             // openText_ without its own ORDER BY
    std::vector<SortColumn> sort_; // the pages' total order (empty: the statement's)
    bool sortByRow_ = false;       // ties broken by the whole row
    std::vector<std::optional<QByteArray>> lastKey_; // sort values of the last row read
    bool more_ = false;
    int dbRowsRead_ = 0;
    int nextPage_ = 0;

    std::vector<std::unique_ptr<Field>> fields_; // every field ever declared or read
    std::vector<Field*> columns_;                // fields of the open statement, by column
    QHash<QString, Field*> byName_;              // columns_ by lower- and upper-case name
    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<std::unique_ptr<Row>> deleted_;
    std::vector<QVariant> editSnapshot_;
    int current_ = -1;
    int beforeInsert_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    quint64 sequence_ = 0;
    qlonglong rowsAffected_ = 0;
    bool postRecusado_ = false;
};

// The update object of a cached query: one statement per kind of change, with
// ":FIELD" for the new value and ":OLD_FIELD" for the value as read.
class UpdateSql {
public:
    QStringList insertSql;
    QStringList modifySql;
    QStringList deleteSql;

    const QStringList& statement(UpdateKind kind) const;
};

// Tells bound controls what changed in a query.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Query* dataSet = nullptr, QObject* parent = nullptr);
    Query* dataSet() const { return dataSet_; }
    void setDataSet(Query* q);
    bool enabled = true;
    // Typing into a bound control of a row in browse state puts it in edit.
    bool autoEdit = true;

Q_SIGNALS:
    void dataSetChanged();

private:
    Query* dataSet_ = nullptr;
};

} // namespace korva::db
