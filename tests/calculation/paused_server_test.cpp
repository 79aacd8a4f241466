// A server that stopped answering, as a range run meets it: once the program has
// given the connection up, every later failure on it says so, the run's issue too.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "calculation/budget_writes.h"
#include "calculation/cost_engine.h"
#include "calculation/cost_settings.h"
#include "calculation/statement_inputs.h"
#include "calculation_fixture.h"
#include "common/services/session.h"
#include "platform/native_postgres.h"
#include "support/scoped_env.h"

namespace {

using namespace calculation;

const QString kGivenUp = QStringLiteral(
    "O servidor de banco de dados parou de responder; a operação foi cancelada e nada dela "
    "ficou gravado. A conexão foi encerrada: saia do programa e entre de novo.");

class PausedServerTest : public calctest::CalculationFixture {};

// Holds a run's writes back, as the range window's writer does, and stops the
// server's processes (of each of the session's connections) just before it stores them.
class PausingWriter : public BudgetWriter {
  public:
    PausingWriter(BudgetWriter& inner, std::vector<pid_t> backends)
        : inner_(inner), backends_(std::move(backends)) {}
    ~PausingWriter() override { resume(); }
    void storeProduct(const std::vector<BudgetWrite>& writes) override {
        inner_.storeProduct(writes);
    }
    void finish() override {
        if (!paused_)
            paused_ = std::all_of(backends_.begin(), backends_.end(),
                                  [](pid_t b) { return ::kill(b, SIGSTOP) == 0; });
        inner_.finish();
    }
    size_t holdRows() const override { return inner_.holdRows(); }
    size_t heldRows() const override { return inner_.heldRows(); }
    void discard() override { inner_.discard(); }
    void resume() {
        if (paused_)
            for (const pid_t b : backends_) ::kill(b, SIGCONT);
        paused_ = false;
    }
    bool paused() const { return paused_; }

  private:
    BudgetWriter& inner_;
    std::vector<pid_t> backends_;
    bool paused_ = false;
};

TEST_F(PausedServerTest, OnceTheConnectionIsGivenUpEveryFailureOnItSaysSoTheRunsIssueToo) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a server process";
    item("A", "F");
    item("C", "C");
    line("A", "C", 2);
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {common::padTo("FAM", 10), "Fam"});
    budget("P", "C", "20240101", "001", 1, 5, 1, 1);
    budget("P", "A", "20240630", "001", 1, 9, 9, 9);
    testsupport::ScopedEnv shortened("CUSTO_ORCADO_STATEMENT_TIMEOUT", QStringLiteral("1"));
    auto workstation = fresh->connect();
    const CostSettings settings = LoadCostSettings(*workstation, "01");
    ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
    const auto backend = static_cast<pid_t>(
        workstation->read(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toLongLong());
    std::vector<pid_t> backends{backend};
    if (platform::NativeConnection* native = workstation->native())
        backends.push_back(static_cast<pid_t>(native->backendPid()));
    StatementInputs inputs(*workstation, "01", settings.unit, common::ctx().dbKind);
    BatchBudgetWriter batch(*workstation);
    PausingWriter writer(batch, backends);
    CostEngine engine(settings, inputs, writer);

    // The store is cut off; the product is then worked out again on the connection
    // that is gone, and that is what fails next.
    const RunResult r = engine.calculateRange(request("P"), RangeSelection{});
    if (!writer.paused()) GTEST_SKIP() << "the server's process cannot be paused";
    writer.resume();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.productsStored, 0);
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].kind, IssueKind::Failure);
    EXPECT_EQ(r.issues[0].product, QStringLiteral("A"));
    EXPECT_EQ(r.issues[0].text.toStdString(), kGivenUp.toStdString());

    // Every later call on the connection fails the same way, whichever it is.
    for (const char* sql : {"SELECT 1", "SELECT COUNT(*) FROM ENGAITCD"}) {
        try {
            workstation->read(QString::fromLatin1(sql));
            ADD_FAILURE() << "a connection given up answered " << sql;
        } catch (const platform::DbException& e) {
            EXPECT_EQ(e.number(), platform::dberr::StatementTimeout) << sql;
            EXPECT_EQ(e.error().description.toStdString(), kGivenUp.toStdString()) << sql;
        }
    }
    try {
        platform::Transaction tx(*workstation);
        workstation->execute(QStringLiteral("DELETE FROM ORCAORCA"));
        tx.commit();
        ADD_FAILURE() << "a connection given up wrote";
    } catch (const platform::DbException& e) {
        EXPECT_EQ(e.error().description.toStdString(), kGivenUp.toStdString());
    }
    workstation.reset();
    // Nothing of the run was stored: the budget it would replace is still there.
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].v1, 9.0);  // A's, as it was
}

}  // namespace
