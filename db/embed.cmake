file(READ ${DIR}/schema.sql SCHEMA)
file(READ ${DIR}/demo.sql DEMO)
file(WRITE ${OUT} "#include \"dbscripts.h\"\n"
    "namespace dbscripts {\n"
    "QString schemaSql() { return QString::fromUtf8(R\"SQLTEXT(${SCHEMA})SQLTEXT\"); }\n"
    "QString demoSql() { return QString::fromUtf8(R\"SQLTEXT(${DEMO})SQLTEXT\"); }\n"
    "}\n")
