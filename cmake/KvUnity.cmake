# Under KV_UNITY the files of a library or program compile in batches. A file whose
# file-local names (helpers, constants in an anonymous namespace) clash with a
# neighbour's in its batch is listed here and compiles alone. Paths are from
# the top of the source tree, or of the build tree for generated files.
set(KV_COMPILE_ALONE
  Kvcomp/app/KvOemDll.cpp
  Kvcomp/app/lang/enu/DataEngineTexts.cpp
  Kvcomp/app/lang/enu/DataFileTexts.cpp
  Kvcomp/app/lang/enu/FunctionListTexts.cpp
  Kvcomp/app/lang/enu/LiteralTexts.cpp
  Kvcomp/app/lang/enu/QueryBuilderTexts.cpp
  Kvcomp/app/lang/enu/SqlObjectTexts.cpp
  Kvcomp/app/lang/enu/SqlTexts.cpp
  Kvcomp/app/lang/enu/VariableTexts.cpp
  Kvcomp/base/strings/KvlStringFunctions.cpp
  Kvcomp/data/KvlCatalogHelpers.cpp
  Kvcomp/data/tests/SecondProcessTest.cpp
  Kvcomp/data/tests/SubFileResultsEditTest.cpp
  Kvcomp/dinf/KvlDatasourceListItem.cpp
  Kvcomp/dinf/KvlFolianServerList.cpp
  Kvcomp/oem/KvOemMenus.cpp
  Kvcomp/sql/builder/pages/KvlDataSourcePage.cpp
  Kvcomp/sql/builder/tests/BuilderMessages_test.cpp
  Kvcomp/sql/builder/tests/QueryBuilderWindows_test.cpp
  Kvcomp/sql/builder/tests/BuilderWindows.cpp
  Kvcomp/sql/builder/pages/KvlSortPage.cpp
  Kvcomp/sql/files/tests/DataFileTexts.cpp
  Kvcomp/sql/data/controls/DulCatalogInfoListBox.cpp
  Kvcomp/sql/data/controls/DulCatalogInfoListCtrl.cpp
  Kvcomp/sql/data/controls/DulOwnerDrawComboBox.cpp
  Kvcomp/sql/data/controls/DulOwnerDrawListBox.cpp
  Kvcomp/sql/data/formats/DulDateMaskParse.cpp
  Kvcomp/sql/data/formats/DulEditMask.cpp
  Kvcomp/sql/data/formats/DulEditMaskDateTime.cpp
  Kvcomp/sql/data/formats/DulEditMaskManager.cpp
  Kvcomp/sql/data/formats/DulEditMaskNumericFormat.cpp
  Kvcomp/sql/data/formats/DulPageSetupInfo.cpp
  Kvcomp/sql/data/values/DulDataArchiveOld.cpp
  Kvcomp/sql/data/values/DulDecimalScan.cpp
  Kvcomp/sql/data/values/DulIntegerColumn.cpp
  Kvcomp/sql/data/values/DulIntegerData.cpp
  Kvcomp/sql/data/values/DulMemoryBufferArchive.cpp
  Kvcomp/sql/data/tests/FormatMaskSharing_test.cpp
  Kvcomp/sql/documents/KvlImportQueryObjectLists.cpp
  Kvcomp/sql/documents/KvlSelectQueryObject.cpp
  Kvcomp/sql/documents/KvlSerializeSelectRecovery.cpp
  Kvcomp/sql/documents/tests/QueryDocumentFixtures_test.cpp
  Kvcomp/sql/engine/catalog/DulCatalogInfoSearch.cpp
  Kvcomp/sql/engine/sources/DulOdbcDataSourceOperatorLists.cpp
  Kvcomp/sql/engine/tests/CatalogInfo_test.cpp
  Kvcomp/sql/engine/tests/DulError_test.cpp
  Kvcomp/sql/files/DulBiffOutput.cpp
  Kvcomp/sql/files/DulFileDataDialog.cpp
  Kvcomp/sql/files/DulWksOutput.cpp
  Kvcomp/sql/files/tests/DulWksFile_test.cpp
  Kvcomp/sql/object/clauses/DulFromClauseAlias.cpp
  Kvcomp/sql/object/clauses/DulFromClauseText.cpp
  Kvcomp/sql/object/clauses/DulJoin.cpp
  Kvcomp/sql/object/clauses/DulJoinList.cpp
  Kvcomp/sql/object/clauses/DulJoinListQueue.cpp
  Kvcomp/sql/object/clauses/DulSelectClauseArchive.cpp
  Kvcomp/sql/object/clauses/DulSelectClauseText.cpp
  Kvcomp/sql/object/clauses/DulSortColumn.cpp
  Kvcomp/sql/object/clauses/DulSortColumnText.cpp
  Kvcomp/sql/object/conditions/DulConditionClauseJoins.cpp
  Kvcomp/sql/object/conditions/DulConditionClauseSubqueries.cpp
  Kvcomp/sql/object/conditions/DulConditionClauseText.cpp
  Kvcomp/sql/object/conditions/DulConditionClauseValidate.cpp
  Kvcomp/sql/object/conditions/DulPredicate.cpp
  Kvcomp/sql/object/conditions/DulPredicateEditRoutines.cpp
  Kvcomp/sql/object/conditions/DulPredicateElements.cpp
  Kvcomp/sql/object/conditions/DulPredicateLentTree.cpp
  Kvcomp/sql/object/conditions/DulPredicateValidate.cpp
  Kvcomp/sql/object/core/DulSqlObjectFunctions.cpp
  Kvcomp/sql/object/core/DulSqlObjectLiteralValidate.cpp
  Kvcomp/sql/object/core/DulSqlObjectResolve.cpp
  Kvcomp/sql/object/core/DulSqlObjectTree.cpp
  Kvcomp/sql/object/core/DulSqlObjectVariables.cpp
  Kvcomp/sql/object/expressions/DulAssistant.cpp
  Kvcomp/sql/object/expressions/DulCaseAssistant.cpp
  Kvcomp/sql/object/expressions/DulCaseText.cpp
  Kvcomp/sql/object/expressions/DulResultColumnReferences.cpp
  Kvcomp/sql/object/references/DulColumnReferenceParts.cpp
  Kvcomp/sql/object/references/DulColumnReferenceResolve.cpp
  Kvcomp/sql/object/references/DulColumnReferenceTexts.cpp
  Kvcomp/sql/object/references/DulDataSourceInfo.cpp
  Kvcomp/sql/object/references/DulDataSourceReference.cpp
  Kvcomp/sql/object/references/DulTableReferenceValidate.cpp
  Kvcomp/sql/object/references/SqlCatalogNames.cpp
  Kvcomp/sql/object/references/SqlNames.cpp
  Kvcomp/sql/object/statement/DulSelectStatementText.cpp
  Kvcomp/sql/object/statement/DulSelectStatementValidate.cpp
  Kvcomp/sql/object/statement/KvlSubQueryValidate.cpp
  Kvcomp/sql/object/statement/SelectItemNames.cpp
  Kvcomp/sql/object/tests/DulPreParser_test.cpp
  Kvcomp/sql/object/tests/DulSqlObjectFunctions_test.cpp
  Kvcomp/sql/object/tests/DulSqlObjectLiterals_test.cpp
  Kvcomp/sql/object/tests/OrderByClause_test.cpp
  Kvcomp/sql/object/tests/PredicateGroups_test.cpp
  Kvcomp/sql/object/tests/ResultColumn_test.cpp
  Kvcomp/sql/object/tests/SearchList_test.cpp
  Kvcomp/sql/object/tests/SelectClause_test.cpp
  Kvcomp/sql/object/tests/SelectStatementTable_test.cpp
  Kvcomp/sql/object/tests/SubQuery_test.cpp
  Kvcomp/sql/report/DulBreakReportArchive.cpp
  Kvcomp/sql/report/tests/BreakReportFiles_test.cpp
  Kvcomp/sql/variables/DulDefaultsFromFileDialog.cpp
  Kvcomp/sql/variables/DulDistinctDialogLists.cpp
  Kvcomp/sql/variables/DulDistinctDialogValues.cpp
  Kvcomp/sql/variables/DulPromptPropertiesDialog.cpp
  Kvcomp/sql/variables/DulPromptSqlListLink.cpp
  Kvcomp/sql/variables/DulPromptVariable.cpp
  Kvcomp/sql/variables/DulVariable.cpp
  Kvcomp/sql/variables/tests/DulPromptPropertiesDialog_test.cpp
  Kvcomp/sql/variables/tests/DulVariablesDialog_test.cpp
  Kvodbc/kvodbc/catalog/ystmt_catalog_procs.cpp
  Kvodbc/kvodbc/catalog/ystmt_colattributes.cpp
  Kvodbc/kvodbc/catalog/ytablescache.cpp
  Kvodbc/kvodbc/comm/tests/HostRlePeriod_test.cpp
  Kvodbc/kvodbc/comm/tests/appc_tests.cpp
  Kvodbc/kvodbc/comm/tests/command_request_tests.cpp
  Kvodbc/kvodbc/comm/tests/conversation_tests.cpp
  Kvodbc/kvodbc/comm/tests/reply_tests.cpp
  Kvodbc/kvodbc/comm/ycmdrecords.cpp
  Kvodbc/kvodbc/comm/ycommands.cpp
  Kvodbc/kvodbc/connect/connectoptions_server.cpp
  Kvodbc/kvodbc/dialogs/changepassworddialog.cpp
  Kvodbc/kvodbc/dialogs/tests/dm_library_dialog_tests.cpp
  Kvodbc/kvodbc/driver/connectioncache.cpp
  Kvodbc/kvodbc/driver/tests/translation_tests.cpp
  Kvodbc/kvodbc/driver/widetext.cpp
  Kvodbc/kvodbc/lang/kvo_dialogs.cpp
  Kvodbc/kvodbc/setup/applicationprofiles.cpp
  Kvodbc/kvodbc/setup/datasourcesetup_ini.cpp
  Kvodbc/kvodbc/sql/tests/sqlthreads_test.cpp
  Kvodbc/kvodbc/stmt/tests/dm_commit_tests.cpp
  Kvodbc/kvodbc/stmt/ystmt_fetch_columns.cpp
  Kvodbc/kvodbc/stmt/ystmt_prepare_call.cpp
  Kvodbc/kvodbc/types/tests/ParameterData_test.cpp
  Kvodbc/kvodbc/types/tests/numeric_tests.cpp
  Kvodbc/kvodbc/types/ynumeric.cpp
  admin/lang/ConsoleTexts.cpp
  admin/lang/KVA32ENU_kvConsoleBitmaps.cpp
  admin/lang/ProfileTexts.cpp
  admin/lang/WizardTexts.cpp
  admin/lang/ResourceTexts.cpp
  admin/lang/RowSecurityTexts.cpp
  admin/lang/SecurityWizardTexts.cpp
  admin/lang/SecuritySheetTexts.cpp
  admin/lang/AliasTexts.cpp
  admin/lang/ServerMappingTexts.cpp
  admin/olap/tests/EssFixture.cpp
  admin/olap/tests/OlapFormats_test.cpp
  admin/olap/tests/OlapUserAccess_test.cpp
  admin/shell/explorer/CAdmExplorerCommands.cpp
  admin/shell/explorer/CAdmExplorerDetail.cpp
  admin/shell/explorer/PelFavoriteChooserDlg.cpp
  admin/shell/frames/PelDataSheets.cpp
  admin/shell/server/PelServerPages.cpp
  admin/shell/wizards/PelSelectObjectDlg.cpp
  admin/shell/wizards/PelWizChoicePages.cpp
  admin/tests/Explorer_test.cpp
  admin/tests/host/Explorer_test.cpp
  admin/tests/host/SelectDialogs_test.cpp
  admin/tests/host/ServerDefaults_test.cpp
  admin/tests/host/ServerDialogs_test.cpp
  admin/tests/host/Wizard_test.cpp
  admin/tests/host/DataAdmin_test.cpp
  platform/mfc/src/CFileException.cpp
  standins/host/src/catalog/catalog_columns.cpp
  standins/host/src/catalog/catalog_keys.cpp
  standins/host/src/catalog/catalog_reply.cpp
  standins/host/src/catalog/catalog_routines.cpp
  standins/host/src/catalog/catalog_tables.cpp
  standins/host/src/functions/host_dates.cpp
  standins/host/src/functions/host_functions.cpp
  standins/host/src/host_options.cpp
  standins/host/src/jobs/job.cpp
  standins/host/src/jobs/library_statements.cpp
  standins/host/src/procedures/application_authorities.cpp
  standins/host/src/procedures/column_values.cpp
  standins/host/src/procedures/job_status.cpp
  standins/host/src/procedures/library_procedures.cpp
  standins/host/src/procedures/statement_audit.cpp
  standins/host/src/security/profile_store.cpp
  standins/host/src/sql/quantified_comparisons.cpp
  standins/host/src/sql/select_list.cpp
  standins/host/src/sql/table_members.cpp
  standins/host/src/sql/write_checks.cpp
  standins/host/src/store/user_spaces.cpp
  standins/host/tests/catalog_tests.cpp
  standins/host/tests/sandbox_tests.cpp
  standins/host/tests/statement_tests.cpp
)

function(kv_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kv_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kv_apply_compile_alone)
  set(alone)
  foreach(f IN LISTS KV_COMPILE_ALONE)
    list(APPEND alone ${CMAKE_SOURCE_DIR}/${f} ${CMAKE_BINARY_DIR}/${f})
  endforeach()
  kv_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    foreach(source IN LISTS sources)
      if(IS_ABSOLUTE ${source})
        set(path ${source})
      elseif(EXISTS ${source_dir}/${source})
        set(path ${source_dir}/${source})
      else()
        set(path ${binary_dir}/${source})
      endif()
      cmake_path(NORMAL_PATH path)
      if(path IN_LIST alone)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

if(KV_UNITY)
  kv_apply_compile_alone()
endif()
