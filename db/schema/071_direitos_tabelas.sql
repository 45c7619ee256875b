-- Who writes each table of the suite: one declaration per table (see
-- 070_direitos.sql and db/README.md). A table created later declares itself
-- with one call in the file that creates it.

-- Kept by db/apply; read-only views.
SELECT korva.declara_direitos('korva.versao_schema', 'dono');
SELECT korva.declara_direitos('korva.direito_tabela', 'dono');
SELECT korva.declara_direitos('korva.dual', 'dono');
SELECT korva.declara_direitos('korva.all_users', 'dono');
SELECT korva.declara_direitos('korva_mat.v_marca', 'dono');
SELECT korva.declara_direitos('korva_mat.v_almoxarifado', 'dono');
SELECT korva.declara_direitos('korva_mat.v_material', 'dono');
SELECT korva.declara_direitos('korva_ven.v_produto', 'dono');

-- Session-private relations.
SELECT korva.declara_direitos('korva.korva_session', 'sessao');
SELECT korva.declara_direitos('korva.clausula_in', 'sessao');
SELECT korva.declara_direitos('korva_fis.inconsistencia_contabilizacao', 'sessao');

-- Rights and configuration: administrators only.
SELECT korva.declara_direitos('korva.config_korva', 'administrador');
SELECT korva.declara_direitos('korva.restricao_usuario', 'administrador');
SELECT korva.declara_direitos('korva.usuario_empresa', 'administrador');
SELECT korva.declara_direitos('korva_mat.grupo_usuario', 'administrador');
SELECT korva.declara_direitos('korva_mat.parametro_materiais', 'administrador');
SELECT korva.declara_direitos('korva_mat.integracao_api', 'administrador');
-- The client records each exchange's outcome on its resource.
SELECT korva.declara_direitos('korva_mat.integracao_recurso', 'administrador',
                              p_colunas_usuario => 'ponteiro_integracao,ultima_mensagem');

-- Registries of the suite that no window of this module maintains.
SELECT korva.declara_direitos('korva_fis.empresa', 'administrador');
SELECT korva.declara_direitos('korva_fis.situacao_tributaria', 'administrador');
SELECT korva.declara_direitos('korva_ven.categoria_pedido', 'administrador');
SELECT korva.declara_direitos('korva_ven.layout_exp', 'administrador');
SELECT korva.declara_direitos('korva_ven.entidade', 'administrador');

-- Histories and logs: inserted, never deleted by users.
SELECT korva.declara_direitos('korva_mat.historico_bloqueio_material', 'registro',
                              p_material => 'codigo_material');
-- The client resolves earlier pending exchanges of the same record.
SELECT korva.declara_direitos('korva_mat.integracao_log', 'registro',
                              p_colunas_usuario => 'resolve_integracao,id_resolve_integracao');

-- The item and what is saved with it: only by users who maintain its group.
SELECT korva.declara_direitos('korva_mat.material', 'cadastro',
                              p_grupo => 'codigo_familia,codigo_grupo');
SELECT korva.declara_direitos('korva_ven.produto', 'cadastro', p_material => 'codigo_material');
SELECT korva.declara_direitos('korva_mat.estoque', 'cadastro', p_material => 'codigo_material',
                              p_almoxarifado => 'codigo_almoxarifado');

-- Warehouses and their addresses: only of the user's companies.
SELECT korva.declara_direitos('korva_mat.almoxarifado', 'cadastro', p_empresa => 'codigo_empresa');
SELECT korva.declara_direitos('korva_mat.endereco_almoxarifado', 'cadastro',
                              p_almoxarifado => 'codigo_almoxarifado');

-- The registries the module maintains.
SELECT korva.declara_direitos('korva_mat.familia', 'cadastro');
SELECT korva.declara_direitos('korva_mat.grupo', 'cadastro');
SELECT korva.declara_direitos('korva_mat.unidade_medida', 'cadastro');
SELECT korva.declara_direitos('korva_mat.marca', 'cadastro');
SELECT korva.declara_direitos('korva_mat.identificacao', 'cadastro');
SELECT korva.declara_direitos('korva_mat.tipo_devolucao', 'cadastro');
SELECT korva.declara_direitos('korva_mat.codigo_atividade', 'cadastro');
SELECT korva.declara_direitos('korva_mat.motivo_bloqueio_material', 'cadastro');
SELECT korva.declara_direitos('korva_fis.tipo_item_efd', 'cadastro');
SELECT korva.declara_direitos('korva_fis.genero_item', 'cadastro');
SELECT korva.declara_direitos('korva_fis.classificacao_item_nfe', 'cadastro');
SELECT korva.declara_direitos('korva_fis.classificacao_pis_cofins', 'cadastro');
SELECT korva.declara_direitos('korva_fis.classificacao_cofins', 'cadastro');
SELECT korva.declara_direitos('korva_fis.classificacao_fiscal', 'cadastro');
SELECT korva.declara_direitos('korva_ven.grupo_icms', 'cadastro');
SELECT korva.declara_direitos('korva_ven.grupo_picking', 'cadastro');
