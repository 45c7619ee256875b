-- The item list's view: every column of the item plus the names and codes of
-- what it refers to. Outer joins throughout, so an item with a missing
-- reference still shows. The list adds products and other code tables by its
-- own joins; their columns are not repeated here (the names would clash).
CREATE VIEW korva_mat.v_material AS
    SELECT m.*,
           f.nome                                        AS familia,
           g.nome                                        AS grupo,
           i.descricao                                   AS descricao_identificacao,
           mc.descricao                                  AS descricao_marca,
           u.descricao                                   AS unidade_medida,
           a.nome                                        AS nome_almoxarifado,
           cf.codigo_classificacao                       AS codigo_classificacao_fiscal,
           substr(cf.descricao, 1, 255)::varchar(255)    AS descricao_classificacao_fiscal,
           cf.codigo_ncm                                 AS codigo_ncm,
           pc.codigo_pis_cofins                          AS codigo_pis_cofins,
           co.codigo                                     AS codigo_cofins,
           ca.codigo_atividade                           AS codigo_atividade,
           ca.descricao                                  AS descricao_atividade
      FROM korva_mat.material m
      LEFT JOIN korva_mat.familia f
             ON f.codigo_familia = m.codigo_familia
      LEFT JOIN korva_mat.grupo g
             ON g.codigo_familia = m.codigo_familia
            AND g.codigo_grupo = m.codigo_grupo
      LEFT JOIN korva_mat.identificacao i
             ON i.codigo_identificacao = m.codigo_identificacao
      LEFT JOIN korva_mat.marca mc
             ON mc.codigo_marca = m.codigo_marca
      LEFT JOIN korva_mat.unidade_medida u
             ON u.codigo_unidade_medida = m.codigo_unidade_medida
      LEFT JOIN korva_mat.almoxarifado a
             ON a.codigo_almoxarifado = m.codigo_almoxarifado
      LEFT JOIN korva_fis.classificacao_fiscal cf
             ON cf.id_classificacao_fiscal = m.id_classificacao_fiscal
      LEFT JOIN korva_fis.classificacao_pis_cofins pc
             ON pc.id_classificacao_pis_cofins = m.id_classif_pis_cofins
      LEFT JOIN korva_fis.classificacao_cofins co
             ON co.id_classificacao_cofins = m.id_classificacao_cofins
      LEFT JOIN korva_mat.codigo_atividade ca
             ON ca.id_codigo_atividade = m.id_codigo_atividade;

-- The item's products as the record window reads them (the product registry
-- widens it).
CREATE VIEW korva_ven.v_produto AS
    SELECT p.*
      FROM korva_ven.produto p;
