// What the range calculation is measured against: the floor (the inputs read and
// the budget rows written by the plainest bulk means of the database) and a
// set-based SQL roll-up of the same costs.
#pragma once

#include <QString>
#include <memory>

#include "calculation/cost_settings.h"
#include "platform/database.h"

namespace bench {

// A database of the benchmark: an SQLite file, or a PostgreSQL database on an
// ODBC server.
struct Target {
    QString kind;     // ACCESS or ORACLE
    QString connect;  // the program's connect string
    QString file;     // SQLite: the file
    QString server;   // PostgreSQL: the ODBC connect string without the database
    QString name;     // PostgreSQL: the database
    bool sqlite() const { return kind == QLatin1String("ACCESS"); }
};

// Fresh copies of one generated database, each made and dropped whole.
class Copies {
  public:
    explicit Copies(Target base, QString folder);
    ~Copies();
    Target make(const QString& suffix);
    void drop(const Target& copy);

  private:
    Target base_;
    QString folder_;
};

struct FloorFigures {
    double readMs = 0.0, writeMs = 0.0;
};

// Reads every input a run of budget type `type` with the budget structures and sheets
// reads, each table whole with the columns the run reads of it (the stock records of
// types E, U and M included), with the database's own shell (sqlite3; psql's \copy to
// /dev/null), then writes into `copy` the budget rows of the type that the engine
// stored in `stored` on `date` (stamped with it), in one transaction (INSERT ... SELECT
// from the attached file; psql's \copy from a file made beforehand, untimed). `copy`
// must not hold those rows yet.
FloorFigures MeasureFloor(const Target& copy, const Target& stored, const QString& type,
                          const QString& date);

// The set-based roll-up: a low-level code per item, then from the deepest level
// up one INSERT ... SELECT SUM(quantity * child cost) GROUP BY parent; materials
// from the standard costs in force, operations from the sheet lines times the
// rates in force, set-up once per occurrence; the budgets of every item with a
// structure stored for a quantity of one. One transaction. Returns the time.
double RunPeer(platform::Database& db, const calculation::CostSettings& settings,
               const QString& date);

// How the peer's stored budgets compare with the engine's: every material value
// (per unit), and the operation values of the budgets the engine stored for a
// quantity of one.
struct PeerCheck {
    long materials = 0, materialsOff = 0;  // off: more than a rounding apart
    double materialWorst = 0.0;            // largest relative difference
    long operations = 0;
    double operationWorst = 0.0;
    long missing = 0;  // engine budgets the peer has no row for
};
PeerCheck ComparePeer(platform::Database& engine, platform::Database& peer, const QString& date);

}  // namespace bench
